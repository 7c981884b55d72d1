// cvrc [-I dir]... [-D name[=value]]... FILE.rc [-o FILE.res] [--embed FILE.cpp]
//      [--depfile FILE.d]
// Compiles a resource script into a .res file (by default FILE.res beside the script);
// --embed also writes the C++ source that binds the resources to the module it is
// linked into; --depfile lists the files read (headers, bitmaps, icons) for the build.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "compiler/rc/rc.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: cvrc [-I dir] [-D name[=value]] FILE.rc [-o FILE.res] [--embed FILE.cpp] [--depfile FILE.d]\n");
  return 2;
}

bool writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  cvrc::Options options;
  std::string input, output, embed, depfile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "-I") {
      if (!value(v)) return usage();
      options.includePaths.push_back(v);
    } else if (a == "-D") {
      if (!value(v)) return usage();
      size_t eq = v.find('=');
      options.defines.emplace_back(v.substr(0, eq), eq == std::string::npos ? "1" : v.substr(eq + 1));
    } else if (a == "-o") {
      if (!value(output)) return usage();
    } else if (a == "--embed") {
      if (!value(embed)) return usage();
    } else if (a == "--depfile") {
      if (!value(depfile)) return usage();
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else if (input.empty()) {
      input = a;
    } else {
      return usage();
    }
  }
  if (input.empty()) return usage();
  if (output.empty()) {
    size_t dot = input.rfind('.');
    output = (dot == std::string::npos || input.find('/', dot) != std::string::npos ? input : input.substr(0, dot)) + ".res";
  }
  cvc::Diagnostics diag;
  std::vector<uint8_t> res;
  bool ok = cvrc::compile(input, nullptr, options, res, diag);
  for (const std::string& m : diag.messages) std::fprintf(stderr, "%s\n", m.c_str());
  if (!ok) return 1;
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(res.data()), static_cast<std::streamsize>(res.size()));
  if (!out) {
    std::fprintf(stderr, "cvrc: cannot write %s\n", output.c_str());
    return 1;
  }
  out.close();
  if (!embed.empty() && !writeText(embed, cvrc::embedSource(res))) {
    std::fprintf(stderr, "cvrc: cannot write %s\n", embed.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string d = (embed.empty() ? output : embed) + ":";
    for (const std::string& f : diag.files) d += " " + f;
    d += "\n";
    if (!writeText(depfile, d)) return 1;
  }
  return 0;
}
