strategy = { id = "BROKEN_SYNTAX" }

function update()
    local x = = 1
end
