// What a JavaScript script finds of the system: the host object only.
var strategy = { id: "SANDBOX" };

function prepare() {
    host.trace("require " + typeof require);
    host.trace("modSearch " + typeof Duktape.modSearch);
    host.trace("io " + typeof io + " os " + typeof os + " process " + typeof process);
    try {
        host.setTimer("soon");
    } catch (e) {
        host.trace("bad argument " + e.name);
    }
    print("printed", 1);
}
