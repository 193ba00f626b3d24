strategy = { id = "BROKEN_UPDATE", name = "Fails on the third tick" }

local function check(n)
    if n == 3 then
        error("third tick refused")
    end
end

function update()
    check(bid:size())
end
