-- Starts one asynchronous operation of each kind and traces what comes back.
strategy = {
    id = "ASYNC_PROBE",
    name = "Async probe",
    parameters = {
        { id = "FailOn", type = "string", default = "" },
    },
}

local timer

function prepare()
    timer = host.setTimer(5, function(ok)
        host.trace("timer " .. tostring(ok))
        if params.FailOn == "timer" then error("timer handler failed") end
    end)
    host.subscribe("orders", function(t, id, a, b)
        host.trace("event " .. t .. " " .. id .. " " .. a .. " " .. b)
    end)
    local h = host.historyCount("EUR/USD", "m1", 300, 0, true, function(ok, err)
        host.trace("history " .. tostring(ok) .. " [" .. err .. "]")
    end)
    host.trace("history stream " .. h:barSize() .. " " .. h:size())
    local r = host.history("EUR/USD", "H1", 45000, 45001, false, function(ok, err)
        host.trace("range " .. tostring(ok) .. " [" .. err .. "]")
    end)
    host.trace("range stream " .. r:barSize() .. " " .. tostring(r:isBid()))
    host.extendHistory(r, 44990, 45000, function(ok, err)
        host.trace("extend " .. tostring(ok) .. " [" .. err .. "]")
    end)
    local refused, why = host.setTimer(0, function() end)
    host.trace("zero timer " .. tostring(refused) .. " " .. tostring(why))
end

function update()
    if bid:size() == 3 then
        host.killTimer(timer)
        host.unsubscribe("orders")
    end
end
