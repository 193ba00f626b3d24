-- Simple moving average: the mean of the last Period closes of the source.
indicator = {
    id = "SMA",
    name = "Simple moving average",
    description = "Mean of the last Period closes of the source",
    parameters = {
        { id = "Period", name = "Period", type = "int", default = 14, min = 1, max = 10000 },
    },
    outputs = { "SMA" },
}

local out, n

function prepare()
    out = outputs.SMA
    n = params.Period
end

-- Called for every element of the source that is new or may have changed.
function update(period)
    if period < n - 1 then
        return
    end
    local sum = 0
    for i = period - n + 1, period do
        sum = sum + source:close(i)
    end
    out:set(period, sum / n)
end
