var strategy = { id: "BROKEN_SYNTAX" };

function update() {
    var x = = 1;
}
