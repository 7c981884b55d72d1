-- The benchmark kernels in Lua: each prints its name, result and time in seconds.
local only = arg[1]

local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end

local function loop()
  local s = 0
  for i = 1, 10000000 do s = s + i % 7 end
  return s
end

local function strings()
  local n = 0
  for i = 1, 1000000 do
    local c = "k" .. string.format("%10d", i) .. "v"
    n = n + #c
  end
  return n
end

local function arrayreads()
  local a = {}
  for i = 1, 1000000 do a[i] = i end
  local s = 0
  for _ = 1, 10 do for i = 1, 1000000 do s = s + a[i] end end
  return s
end

local function add(a, b) return a + b end
local function calls()
  local s = 0
  for _ = 1, 10000000 do s = add(s, 1) end
  return s
end

local Counter = {}
Counter.__index = Counter
function Counter.new() return setmetatable({ n = 0 }, Counter) end
function Counter:inc(x) self.n = self.n + x return self end
local function sends()
  local o = Counter.new()
  for _ = 1, 10000000 do o:inc(1) end
  return o.n
end

local function blocks()
  local n = 0
  local b = function(x) n = n + x end
  for _ = 1, 1000000 do b(1) end
  return n
end

local function macros()
  local s = 0
  for i = 1, 100000 do s = s + load("return 1 + " .. (i % 100))() end
  return s
end

local kernels = {
  { "fib", function() return fib(30) end }, { "loop", loop }, { "strings", strings },
  { "array", arrayreads }, { "calls", calls }, { "sends", sends }, { "blocks", blocks },
  { "macro", macros },
}
for _, k in ipairs(kernels) do
  if not only or only == k[1] then
    local t = os.clock()
    local r = k[2]()
    print(k[1], string.format("%d", r), string.format("%.3f", os.clock() - t))
  end
end
