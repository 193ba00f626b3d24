-- A callback the host refused at once is let go: nothing keeps it alive.
strategy = { id = "RELEASE_PROBE", name = "Release probe" }

local collected = 0

local function refusedRequest()
    local sentinel = setmetatable({}, { __gc = function() collected = collected + 1 end })
    local answer = host.historyCount("EUR/USD", "m1", 10, 0, true, function() return sentinel end)
    host.trace("answer " .. tostring(answer) .. " " .. host.lastError())
end

function prepare()
    refusedRequest()
    collectgarbage()
    collectgarbage()
    host.trace("released " .. collected)
end
