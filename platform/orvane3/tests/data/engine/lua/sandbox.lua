-- What a script may not reach.
strategy = { id = "SANDBOX", name = "Sandbox probe" }

function prepare()
    host.trace("io.popen " .. type(io.popen))
    host.trace("package " .. type(package))
    host.trace("dofile " .. type(dofile))
    host.trace("loadfile " .. type(loadfile))
    host.trace("binary load " .. tostring(select(2, load(string.dump(function() end)))))
    local ok, err = pcall(require, "socket.core")
    host.trace("require C " .. tostring(ok))
    local r, why = os.execute("touch /tmp/orvane3_should_not_exist")
    host.trace("execute " .. tostring(r) .. " " .. tostring(why))
    local f, ferr = io.open("../../../../../../../../etc/passwd")
    host.trace("escape " .. tostring(f) .. " " .. tostring(ferr))
end
