// The console terminal's part in questions asked on the terminal with line input (the
// headless display's message boxes): the console, which reads keys raw and may show its
// own screen, steps aside for the question and comes back afterwards. The console layer
// fills the entries when it starts; empty entries do nothing.
#pragma once

struct CvTerminalSeam {
  void (*suspend)();  // cooked input, the normal screen, the cursor shown
  void (*resume)();   // raw input again, the console's screen drawn again
};
extern CvTerminalSeam cv_terminalSeam;

// Suspends the console for the life of the object.
class CvTerminalQuestion {
 public:
  CvTerminalQuestion() {
    if (cv_terminalSeam.suspend) cv_terminalSeam.suspend();
  }
  ~CvTerminalQuestion() {
    if (cv_terminalSeam.resume) cv_terminalSeam.resume();
  }
  CvTerminalQuestion(const CvTerminalQuestion&) = delete;
  CvTerminalQuestion& operator=(const CvTerminalQuestion&) = delete;
};
