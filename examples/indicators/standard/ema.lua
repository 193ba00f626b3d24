-- Exponential moving average with smoothing 2 / (Period + 1), seeded with the
-- first close of the source.
indicator = {
    id = "EMA",
    name = "Exponential moving average",
    description = "Exponentially weighted mean of the closes of the source",
    parameters = {
        { id = "Period", name = "Period", type = "int", default = 14, min = 1, max = 10000 },
    },
    outputs = { "EMA" },
}

local out, k

function prepare()
    out = outputs.EMA
    k = 2 / (params.Period + 1)
end

function update(period)
    local price = source:close(period)
    if period == 0 then
        out:set(0, price)
        return
    end
    local prev = out:close(period - 1)
    out:set(period, prev + k * (price - prev))
end
