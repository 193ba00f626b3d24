// An order map that holds itself twice is refused, not converted for ever.
var strategy = { id: "CYCLE_PROBE", name: "Cycle probe" };

function prepare() {
    var loop = { Command: "CreateOrder" };
    loop.Left = loop;
    loop.Right = loop;
    try {
        host.order(loop);
        host.trace("loop true");
    } catch (e) {
        host.trace("loop false " + e.message);
    }
    host.trace("sent " + host.order({ Command: "CreateOrder", Child: { Grand: { Rate: 1.5 } } }));
}
