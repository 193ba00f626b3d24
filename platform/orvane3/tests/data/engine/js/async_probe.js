// Starts one asynchronous operation of each kind and traces what comes back.
var strategy = {
    id: "ASYNC_PROBE",
    name: "Async probe",
    parameters: [{ id: "FailOn", type: "string", default: "" }]
};

var timer;

function prepare() {
    timer = host.setTimer(5, function (ok) {
        host.trace("timer " + ok);
        if (params.FailOn === "timer") throw new Error("timer handler failed");
    });
    host.subscribe("orders", function (t, id, a, b) {
        host.trace("event " + t + " " + id + " " + a + " " + b);
    });
    var h = host.historyCount("EUR/USD", "m1", 300, 0, true, function (ok, err) {
        host.trace("history " + ok + " [" + err + "]");
    });
    host.trace("history stream " + h.barSize() + " " + h.size());
    var r = host.history("EUR/USD", "H1", 45000, 45001, false, function (ok, err) {
        host.trace("range " + ok + " [" + err + "]");
    });
    host.trace("range stream " + r.barSize() + " " + r.isBid());
    host.extendHistory(r, 44990, 45000, function (ok, err) {
        host.trace("extend " + ok + " [" + err + "]");
    });
    var refused = host.setTimer(0, function () {});
    host.trace("zero timer " + refused + " " + host.lastError());
}

function update() {
    if (bid.size() === 3) {
        host.killTimer(timer);
        host.unsubscribe("orders");
    }
}
