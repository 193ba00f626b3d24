-- What a script may not reach, and what goes through the engine's gates.
strategy = { id = "SANDBOX", name = "Sandbox probe" }

function prepare()
    host.trace("io.popen " .. type(io.popen))
    host.trace("package " .. type(package))
    host.trace("dofile " .. type(dofile))
    host.trace("loadfile " .. type(loadfile))
    host.trace("binary load " .. tostring(select(2, load(string.dump(function() end)))))
    host.trace("require C " .. tostring((pcall(require, "socket.core"))))
    local ok, why = os.execute("echo orvane3")
    host.trace("execute " .. tostring(ok) .. " " .. tostring(why))
    host.trace("getenv " .. tostring(os.getenv("ORVANE3_PROBE")))
    local f, err = io.open("../../../../../../../../../etc/passwd")
    host.trace("escape " .. tostring(f) .. " " .. tostring(err ~= nil))
    local mod = require("helper")
    host.trace("helper " .. mod.twice(21))
    host.trace("metatable " .. tostring(getmetatable(bid)))
    print("printed", 1)
end
