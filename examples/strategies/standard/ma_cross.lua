-- Moving average crossover: buys when the fast average of the bid crosses
-- above the slow one, sells when it crosses below. Every cross places one
-- market order of Quantity and raises an alert.
strategy = {
    id = "MA_CROSS",
    name = "Moving average crossover",
    description = "Trades the crosses of a fast and a slow simple moving average",
    parameters = {
        { id = "Fast", name = "Fast period", type = "int", default = 5, min = 1, max = 1000 },
        { id = "Slow", name = "Slow period", type = "int", default = 20, min = 2, max = 1000 },
        { id = "Quantity", name = "Order quantity", type = "int", default = 1000, min = 1, max = 100000000 },
        { id = "Account", name = "Account (empty: the first one)", type = "string", default = "" },
        { id = "AllowTrade", name = "Place orders", type = "bool", default = true },
    },
}

local fast, slow
local offerId, account
local lastSide

-- The offer and account of the orders, from the trading tables when the host
-- has them.
local function lookUp()
    local instrument = bid:instrument()
    offerId, account = instrument, params.Account
    local offers = host.table("offers")
    local row = offers and offers:find("Instrument", instrument)
    if row then
        offerId = row:get("OfferID") or instrument
    end
    if account == "" then
        local accounts = host.table("accounts")
        local first = accounts and accounts:rows()[1]
        account = first and first:get("AccountID") or ""
    end
end

function prepare()
    if params.Fast >= params.Slow then
        error("the fast period must be shorter than the slow one")
    end
    fast = host.indicator("SMA", bid, { Period = params.Fast })
    slow = host.indicator("SMA", bid, { Period = params.Slow })
    lookUp()
end

local function place(side)
    local request = {
        Command = "CreateOrder",
        OrderType = "OM",
        OfferID = offerId,
        AcctID = account,
        BuySell = side,
        Quantity = params.Quantity,
        CustomID = "MA_CROSS",
    }
    local id, err = host.order(request, function(ok, info)
        if ok then
            host.trace("order filled: " .. info)
        else
            host.alert("order failed: " .. info)
        end
    end)
    if not id then
        host.alert("order refused: " .. tostring(err))
    end
end

function update()
    fast:update()
    slow:update()
    if bid:size() <= params.Slow then
        return
    end
    local f0, f1 = fast:value(-2), fast:value(-1)
    local s0, s1 = slow:value(-2), slow:value(-1)
    local side
    if f0 <= s0 and f1 > s1 then
        side = "B"
    elseif f0 >= s0 and f1 < s1 then
        side = "S"
    end
    if side and side ~= lastSide then
        lastSide = side
        host.alert((side == "B" and "fast average crossed above" or "fast average crossed below")
            .. " the slow one at " .. bid:close(-1))
        if params.AllowTrade then
            place(side)
        end
    end
end
