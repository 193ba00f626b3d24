// Momentum: the close minus the close Period elements earlier.
var indicator = {
    id: "MOMENTUM",
    name: "Momentum",
    description: "Close minus the close Period elements before",
    parameters: [
        { id: "Period", name: "Period", type: "int", default: 10, min: 1, max: 10000 }
    ],
    outputs: ["MOMENTUM"]
};

function update(period) {
    if (period < params.Period) return;
    outputs.MOMENTUM.set(period, source.close(period) - source.close(period - params.Period));
}
