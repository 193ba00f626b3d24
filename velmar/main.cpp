// Process entry: reads the configuration, builds the run record and (once the run
// environment exists) runs one strategy. The exit status is 0 whenever main returns.
#include <csignal>
#include <cstdio>
#include <exception>
#include <locale>
#include <string>

#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "runutil/Logging.h"
#include "runutil/TimeUtil.h"
#include "velmar/BoostFxConf.h"
#include "velmar/BoostStrategyConf.h"
#include "velmar/BoostZephConf.h"
#include "velmar/ConfReader.h"
#include "velmar/Interrupt.h"
#include "velmar/RunInit.h"

// Everything made at start-up lives until the process exits; the record holds the
// configuration objects, and this one place holds the record (with external linkage,
// so the store is kept and leak checkers see the objects as reachable).
RunInit* g_run_init = nullptr;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("Usage: Velmar <conf_file> [output_file]\n");
        return 0;
    }
    // Not before the usage check: a run that only prints the usage leaves no log.
    configureLogging();

    const std::string confPath = argv[1];
    const bool hasOutput = argc > 2;
    const std::string outPath = hasOutput ? argv[2] : "";

    std::signal(SIGINT, exit_handler);

    boost::property_tree::ptree tree;
    try {
        boost::property_tree::read_ini(confPath, tree, std::locale());
    } catch (const std::exception& e) {
        LOG_ERROR("Cannot read config: " << e.what());
        std::printf("Cannot read config: %s\n", e.what());
        return 0;
    }

    RunInit* init = ConfReader::readConf();
    g_run_init = init;
    init->startTime = TimeUtil::getTime();
    if (hasOutput) init->outFile = outPath;

    BoostStrategyConf* strategyConf = new BoostStrategyConf(tree);
    init->strategyConf = strategyConf;
    init->fxConf = new BoostFxConf(tree);
    init->zephConf = new BoostZephConf(tree);
    init->strategy = strategyConf->getName();
    init->instrument = strategyConf->getInstrument();

    // Bringing up the run environment, running the strategy (SIGINT is honoured by the
    // monitoring loop through takeInterruptRequest) and finalising come with the run
    // environment.
    LOG_DEBUG("Run environment not built yet: stopping after reading the configuration");
    return 0;
}
