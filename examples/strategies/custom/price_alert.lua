-- Price alert: one alert when the bid rises above Above or falls below Below
-- (0 switches a side off), then the strategy asks to be stopped.
strategy = {
    id = "PRICE_ALERT",
    name = "Price alert",
    description = "Alerts once when the bid leaves a band, then stops",
    parameters = {
        { id = "Above", name = "Alert above", type = "double", default = 0 },
        { id = "Below", name = "Alert below", type = "double", default = 0 },
    },
}

function update()
    local price = bid:close(-1)
    if (params.Above > 0 and price > params.Above) or (params.Below > 0 and price < params.Below) then
        host.alert("bid at " .. price .. " left the band")
        host.stop()
    end
end
