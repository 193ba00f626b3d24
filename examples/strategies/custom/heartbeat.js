// Heartbeat: traces the last bid every Interval seconds and follows the
// orders table; an example of timers and trading events.
var strategy = {
    id: "HEARTBEAT",
    name: "Heartbeat",
    description: "Traces the bid on a timer and reports order changes",
    parameters: [
        { id: "Interval", name: "Seconds between traces", type: "int", default: 60, min: 1, max: 86400 }
    ]
};

function prepare() {
    host.setTimer(params.Interval, function () {
        if (bid.size() > 0) host.trace("bid " + bid.close(-1) + " after " + bid.size() + " ticks");
    });
    host.subscribe("orders", function (table, id, status, requestId) {
        host.trace("order " + id + " status " + status + " (request " + requestId + ")");
    });
}

function update() {}
