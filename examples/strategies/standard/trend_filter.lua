-- Trend filter: follows the bid around a trend line chosen by the operator.
-- The Trend parameter names the indicator (SMA, EMA or any loaded one with a
-- single output); its own parameters are given as the Trend parameter's
-- parameter set. A close crossing the line raises an alert and, when Trade is
-- set, places an order in the direction of the cross.
strategy = {
    id = "TREND_FILTER",
    name = "Trend line filter",
    description = "Alerts and trades when the bid crosses a selectable trend indicator",
    parameters = {
        { id = "Trend", name = "Trend indicator", type = "indicator", default = "EMA" },
        { id = "Trade", name = "Place orders", type = "bool", default = false },
        { id = "Quantity", name = "Order quantity", type = "int", default = 1000, min = 1, max = 100000000 },
        { id = "Mode", name = "Crossings to act on", type = "string", default = "both",
          alternatives = { "both", "up", "down" } },
    },
}

local trend, above

function prepare()
    trend = host.indicatorFromParameter("Trend", bid)
    if not trend then
        error("trend indicator: " .. host.lastError())
    end
    host.trace("trend line " .. trend:id())
end

function update()
    trend:update()
    local line = trend:value(-1)
    if line == nil or line ~= line then  -- no value yet (NaN)
        return
    end
    local now = bid:close(-1) > line
    if above ~= nil and now ~= above then
        local side = now and "B" or "S"
        if params.Mode == "both" or (params.Mode == "up") == now then
            host.alert("bid crossed " .. (now and "above " or "below ") .. trend:id())
            if params.Trade then
                host.order({ Command = "CreateOrder", OrderType = "OM", OfferID = bid:instrument(),
                             BuySell = side, Quantity = params.Quantity })
            end
        end
    end
    above = now
end
