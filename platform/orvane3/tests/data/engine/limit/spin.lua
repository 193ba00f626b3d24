-- Never returns from update: only an instruction limit ends it.
strategy = { id = "SPIN" }

function update()
    local n = 0
    while true do
        n = n + 1
    end
end
