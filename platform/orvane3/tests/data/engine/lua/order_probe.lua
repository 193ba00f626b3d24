-- One OCO request with two child orders; traces every completion.
strategy = { id = "ORDER_PROBE" }

function prepare()
    local ids, err = host.order({
        Command = "CreateOCO",
        { Command = "CreateOrder", BuySell = "B", Quantity = 1000, Rate = 1.25, NetQtyFlag = true },
        { Command = "CreateOrder", BuySell = "S", Quantity = 1000, Rate = 1.5 },
    }, function(ok, info)
        host.trace("completed " .. tostring(ok) .. " " .. info)
    end)
    host.trace("sent " .. tostring(ids) .. " " .. tostring(err))
end
