-- Asks the host what a strategy may read; the JavaScript twin traces the same.
strategy = { id = "HOST_PROBE", name = "Host probe" }

local function show(v)
    if v == nil then return "none" end
    return tostring(v)
end

function prepare()
    host.trace("filled " .. show(host.tableFilled("offers")) .. " " .. show(host.tableFilled("orders")))
    host.trace("unit " .. show(host.tradingProperty("baseUnitSize", "EUR/USD", "ACC-7")))
    host.trace("odd " .. show(host.tradingProperty("oddProperty", "EUR/USD")) .. " " .. host.lastError())
    host.trace("font " .. show(host.property("ChartFontSize")) .. " " .. host.lastError())
    host.trace("server " .. show(host.serverTime()))
    host.trace("convert " .. show(host.convertTime(1, 2, 45000.25)))
    host.trace("now " .. show(host.now() > 45000))
    host.trace("app [" .. show(host.appPath()) .. "]")
    local offers = host.table("offers")
    host.trace("table filled " .. show(offers:filled()))
    local row = offers:find("Instrument", "USD/JPY")
    host.trace("row " .. show(row:get("OfferID")) .. " " .. show(row:get("Bid")) .. " " .. show(row:get("Nothing")))
    host.trace("rows " .. #offers:rows() .. " from match " .. #offers:findAll("OfferID", "2"))
    host.trace("no row " .. show(offers:find("OfferID", "9")))
    host.trace("missing " .. show(host.table("summary")) .. " " .. host.lastError())
end
