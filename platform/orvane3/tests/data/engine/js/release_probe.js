// A callback the host refused at once is let go: nothing keeps it alive.
var strategy = { id: "RELEASE_PROBE", name: "Release probe" };

var collected = 0;

function refusedRequest() {
    var sentinel = {};
    Duktape.fin(sentinel, function () { collected++; });
    var answer = host.historyCount("EUR/USD", "m1", 10, 0, true, function () { return sentinel; });
    host.trace("answer " + (answer === null ? "nil" : answer) + " " + host.lastError());
}

function prepare() {
    refusedRequest();
    Duktape.gc();
    Duktape.gc();
    host.trace("released " + collected);
}
