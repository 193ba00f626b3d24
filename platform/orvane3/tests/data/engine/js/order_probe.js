// One OCO request with two child orders; traces every completion.
var strategy = { id: "ORDER_PROBE" };

function prepare() {
    var ids = host.order({
        Command: "CreateOCO",
        0: { Command: "CreateOrder", BuySell: "B", Quantity: 1000, Rate: 1.25, NetQtyFlag: true },
        1: { Command: "CreateOrder", BuySell: "S", Quantity: 1000, Rate: 1.5 }
    }, function (ok, info) {
        host.trace("completed " + ok + " " + info);
    });
    host.trace("sent " + ids + " " + (ids === null ? host.lastError() : "nil"));
}
