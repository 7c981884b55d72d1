-- The business-shaped kernels in Lua 5.4 (twins of bench/prg/business.prg): each prints
-- its name, result and time in seconds.  lua5.4 business.lua [name [scale]]
local only = arg[1]
local scale = tonumber(arg[2] or "10")

local seed
local function rnd()
  seed = (seed * 1103 + 12345) % 1000003
  return seed
end

-- qsort
local function qsort(a, lo, hi)
  while lo < hi do
    local pivot = a[(lo + hi) // 2]
    local i, j = lo, hi
    while i <= j do
      while a[i] < pivot do i = i + 1 end
      while a[j] > pivot do j = j - 1 end
      if i <= j then
        a[i], a[j] = a[j], a[i]
        i = i + 1
        j = j - 1
      end
    end
    if j - lo < hi - i then
      qsort(a, lo, j)
      lo = i
    else
      qsort(a, i, hi)
      hi = j
    end
  end
end

local function qsortKernel()
  local n = 20000 * scale
  local a = {}
  seed = 1
  for i = 1, n do a[i] = rnd() end
  qsort(a, 1, n)
  local sum = 0
  for i = 1, n do sum = sum + a[i] * (i % 7) end
  return sum
end

-- report
local function money(v) -- the picture 999,999.99
  local int, frac = string.format("%.2f", v):match("^(%d+)%.(%d+)$")
  if #int > 3 then int = int:sub(1, #int - 3) .. "," .. int:sub(-3) end
  return string.rep(" ", 7 - #int) .. int .. "." .. frac
end

local function reportKernel()
  local names = { "Anchor bolts", "Brass hinges", "Copper wire", "Drill bits", "Epoxy glue",
    "Fence posts", "Garden hose", "Hex nuts", "Insulation", "Jigsaw blades" }
  local page, lines, total, check = "", 0, 0, 0
  for i = 1, 10000 * scale do
    local qty = i % 97 + 1
    local price = (i % 1000) * 1.25 + 0.5
    local name = names[i % 10 + 1]
    local q = string.format("%.2f", qty) -- a result of % has the default decimals
    local line = name .. string.rep(" ", 16 - #name) .. string.rep(" ", 6 - #q) .. q ..
      "  " .. money(price * qty) .. "  " .. string.format("%8d", i)
    check = check + (string.find(line, "5", 1, true) or 0)
    page = page .. line .. "\r\n"
    lines = lines + 1
    if lines == 50 then
      total = total + #page
      page = ""
      lines = 0
    end
  end
  return total + #page + check
end

-- scan
local function scanKernel()
  local text = ""
  seed = 7
  for i = 1, 400 * scale do
    local a = string.format("%.2f", rnd() % 1000) -- a result of % has the default decimals
    local b = string.format("%.2f", rnd() % 100)
    text = text .. "item" .. a .. "," .. b .. "," .. i .. "\n"
  end
  local sum, len = 0, 0
  for _ = 1, 5 do
    local c = text
    while true do
      local n = string.find(c, "\n", 1, true)
      if not n then break end
      local line = c:sub(1, n - 1)
      c = c:sub(n + 1)
      local comma = string.find(line, ",", 1, true)
      local name = line:sub(1, comma - 1)
      line = line:sub(comma + 1)
      comma = string.find(line, ",", 1, true)
      sum = sum + tonumber(line:sub(1, comma - 1))
      len = len + #name
    end
  end
  return sum * 1000 + len
end

-- cases
local function casesKernel()
  local a, b, c, d = 0, 0, 0, 0
  for i = 1, 100 * scale do
    for j = 1, 1000 do
      local k = (i * j) % 11
      if k == 0 then
        a = a + 1
      elseif k < 3 then
        b = b + k
      elseif k < 7 then
        c = c + 1
      else
        d = d + (k % 3)
      end
      if (i + j) % 5 == 0 then
        a = a + 2
      elseif (i + j) % 5 == 1 then
        b = b - 1
      elseif j > i then
        c = c + 1
      else
        d = d - 1
      end
    end
  end
  return a * 1000000 + b * 10000 + c * 100 + d
end

-- sieve
local function sieveKernel()
  local n = 200000 * scale
  local flags = {}
  for i = 1, n do flags[i] = true end
  flags[1] = false
  for i = 2, math.floor(math.sqrt(n)) do
    if flags[i] then
      for j = i * i, n, i do flags[j] = false end
    end
  end
  local count = 0
  for i = 1, #flags do
    if flags[i] then count = count + 1 end
  end
  return count
end

-- objects
local TLine = {}
TLine.__index = TLine
function TLine.new(qty, price) return setmetatable({ qty = qty, price = price, off = 0 }, TLine) end
function TLine:quantity() return self.qty end
function TLine:discount(percent)
  self.off = math.floor(self.price * percent / 100)
  return self
end
function TLine:total() return self.qty * (self.price - self.off) end

local function objectsKernel()
  local items = {}
  for i = 1, 20000 * scale do items[#items + 1] = TLine.new(i % 50 + 1, (i % 400) + 1) end
  local sum = 0
  for i = 1, #items do
    local o = items[i]
    if o:quantity() > 25 then o:discount(10) end
    sum = sum + o:total()
  end
  return sum
end

-- matrix
local function matrixKernel()
  local n = math.floor(30 * math.sqrt(scale))
  local a, b = {}, {}
  for i = 1, n do
    a[i], b[i] = {}, {}
    for j = 1, n do
      a[i][j] = (i + j) % 10
      b[i][j] = (i * j) % 10
    end
  end
  local total = 0
  for _ = 1, 4 do
    local c = {}
    for i = 1, n do
      c[i] = {}
      for j = 1, n do
        local sum = 0
        for k = 1, n do sum = sum + a[i][k] * b[k][j] end
        c[i][j] = sum
      end
    end
    for i = 1, n do total = total + c[i][i] + c[i][n - i + 1] end
  end
  return total
end

-- blocksort
local function blockSortKernel()
  local n = 5003 * scale
  local recs, sum = {}, 0
  for round = 1, 2 do
    for i = 1, n do recs[i] = { i, (i * 7919 + round) % n, "R" .. i } end
    table.sort(recs, function(x, y) return x[2] < y[2] end)
    local i = 0
    for _, r in ipairs(recs) do
      i = i + 1
      sum = sum + r[1] * (i % 13)
    end
  end
  return sum
end

-- deeprec
local function walk(depth, step, acc, tag)
  local here = depth % 10 + step
  if depth == 0 then return acc + #tag end
  local nextAcc = acc + here
  if nextAcc > 100000 then nextAcc = nextAcc - 100000 end
  return walk(depth - 1, step, nextAcc, tag) + here % 2
end

local function deepRecKernel()
  local sum = 0
  for round = 1, 40 * scale do sum = sum + walk(2000, round, 0, "n") end
  return sum
end

-- strbuild
local function strBuildKernel()
  local words = { "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta" }
  local n, vowels, len = 0, 0, 0
  for _ = 1, 2000 * scale do
    local line = ""
    while #line < 60 do
      line = line .. words[n % 8 + 1] .. " "
      n = n + 1
    end
    line = string.upper((line:gsub(" +$", "")))
    local i = 1
    while i <= #line do
      local c = line:sub(i, i)
      if string.find("AEIOU", c, 1, true) then vowels = vowels + 1 end
      i = i + 1
    end
    len = len + #line
  end
  return len * 1000 + vowels
end

-- lookup
local function ascan(t, v)
  for i = 1, #t do
    if t[i] == v then return i end
  end
  return 0
end

local function ascanBy(t, f)
  for i = 1, #t do
    if f(t[i]) then return i end
  end
  return 0
end

local function lookupKernel()
  local codes, pairs_ = {}, {}
  for i = 1, 200 do
    codes[#codes + 1] = "C" .. string.format("%04d", i * 37 % 1000)
    pairs_[#pairs_ + 1] = { "P" .. string.format("%03d", i), i * 3 }
  end
  local found = 0
  for i = 1, 2000 * scale do
    local key = "C" .. string.format("%04d", (i % 250) * 37 % 1000)
    found = found + ascan(codes, key)
    key = "P" .. string.format("%03d", i % 220 + 1)
    local at = ascanBy(pairs_, function(x) return x[1] == key end)
    if at > 0 then found = found + pairs_[at][2] end
  end
  return found
end

-- vmsim
local function vmSimKernel()
  local prog = { { 1, 1, 0 }, { 1, 2, 1000 * scale }, { 1, 3, 7 }, { 2, 1, 3 }, { 5, 1, 1000 },
    { 2, 4, 1 }, { 3, 2, 0 }, { 4, 2, 4 }, { 6, 0, 0 } }
  local reg = { 0, 0, 0, 0 }
  local steps = 0
  for _ = 1, 20 do
    reg[4] = 0
    local pc = 1
    while true do
      local ins = prog[pc]
      steps = steps + 1
      local op = ins[1]
      if op == 1 then
        reg[ins[2]] = ins[3]
      elseif op == 2 then
        reg[ins[2]] = reg[ins[2]] + reg[ins[3]]
      elseif op == 3 then
        reg[ins[2]] = reg[ins[2]] - 1
      elseif op == 4 then
        if reg[ins[2]] > 0 then
          pc = ins[3]
          goto continue
        end
      elseif op == 5 then
        reg[ins[2]] = reg[ins[2]] % ins[3]
      else
        break
      end
      pc = pc + 1
      ::continue::
    end
  end
  return steps * 10000 + reg[1] + reg[4]
end

local kernels = {
  { "qsort", qsortKernel }, { "report", reportKernel }, { "scan", scanKernel },
  { "cases", casesKernel }, { "sieve", sieveKernel }, { "objects", objectsKernel },
  { "matrix", matrixKernel }, { "blocksort", blockSortKernel }, { "deeprec", deepRecKernel },
  { "strbuild", strBuildKernel }, { "lookup", lookupKernel }, { "vmsim", vmSimKernel },
}

for _, k in ipairs(kernels) do
  if only == nil or only == k[1] then
    local start = os.clock()
    local result = k[2]()
    local t = os.clock() - start
    print(k[1], string.format("%.0f", result), string.format("%.3f", t))
  end
end
