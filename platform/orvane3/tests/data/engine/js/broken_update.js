var strategy = { id: "BROKEN_UPDATE", name: "Fails on the third tick" };

function check(n) {
    if (n === 3)
        throw new Error("third tick refused");
}

function update() {
    check(bid.size());
}
