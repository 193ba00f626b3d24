-- An order map that holds itself twice is refused, not converted for ever.
strategy = { id = "CYCLE_PROBE", name = "Cycle probe" }

function prepare()
    local loop = { Command = "CreateOrder" }
    loop.Left = loop
    loop.Right = loop
    local ok, why = pcall(host.order, loop)
    host.trace("loop " .. tostring(ok) .. " " .. tostring(why):gsub("^.*: ", ""))
    host.trace("sent " .. tostring(host.order({ Command = "CreateOrder", Child = { Grand = { Rate = 1.5 } } })))
end
