// Moving average crossover, the JavaScript twin of ma_cross.lua: buys when the
// fast average of the bid crosses above the slow one, sells when it crosses
// below.
var strategy = {
    id: "MA_CROSS_JS",
    name: "Moving average crossover (JavaScript)",
    description: "Trades the crosses of a fast and a slow simple moving average",
    parameters: [
        { id: "Fast", name: "Fast period", type: "int", default: 5, min: 1, max: 1000 },
        { id: "Slow", name: "Slow period", type: "int", default: 20, min: 2, max: 1000 },
        { id: "Quantity", name: "Order quantity", type: "int", default: 1000, min: 1, max: 100000000 },
        { id: "Account", name: "Account (empty: the first one)", type: "string", default: "" },
        { id: "AllowTrade", name: "Place orders", type: "bool", default: true }
    ]
};

var fast, slow, offerId, account, lastSide;

function lookUp() {
    var instrument = bid.instrument();
    offerId = instrument;
    account = params.Account;
    var offers = host.table("offers");
    var row = offers ? offers.find("Instrument", instrument) : null;
    if (row) offerId = row.get("OfferID") || instrument;
    if (account === "") {
        var accounts = host.table("accounts");
        var rows = accounts ? accounts.rows() : [];
        account = rows.length > 0 ? (rows[0].get("AccountID") || "") : "";
    }
}

function prepare() {
    if (params.Fast >= params.Slow) throw new Error("the fast period must be shorter than the slow one");
    fast = host.indicator("SMA", bid, { Period: params.Fast });
    slow = host.indicator("SMA", bid, { Period: params.Slow });
    lookUp();
}

function place(side) {
    var request = {
        Command: "CreateOrder",
        OrderType: "OM",
        OfferID: offerId,
        AcctID: account,
        BuySell: side,
        Quantity: params.Quantity,
        CustomID: "MA_CROSS_JS"
    };
    var id = host.order(request, function (ok, info) {
        if (ok) host.trace("order filled: " + info);
        else host.alert("order failed: " + info);
    });
    if (id === null) host.alert("order refused: " + host.lastError());
}

function update() {
    fast.update();
    slow.update();
    if (bid.size() <= params.Slow) return;
    var f0 = fast.value(-2), f1 = fast.value(-1);
    var s0 = slow.value(-2), s1 = slow.value(-1);
    var side = null;
    if (f0 <= s0 && f1 > s1) side = "B";
    else if (f0 >= s0 && f1 < s1) side = "S";
    if (side !== null && side !== lastSide) {
        lastSide = side;
        host.alert((side === "B" ? "fast average crossed above" : "fast average crossed below") +
                   " the slow one at " + bid.close(-1));
        if (params.AllowTrade) place(side);
    }
}
