#pragma once
#include <exception>
#include <string>

#include <boost/property_tree/ptree.hpp>

// Base of the configuration objects over the parsed INI file. Each object keeps its
// own copy of the tree, taken at construction and never changed, so it may be read
// from any thread.
class BoostConf {
public:
    explicit BoostConf(const boost::property_tree::ptree& tree);
    BoostConf(const BoostConf&) = delete;
    BoostConf& operator=(const BoostConf&) = delete;

    // Prints "Error on getting [key] - message" on standard output.
    virtual void handleError(const std::string& key, const std::exception& error);

    // The value at `key`, a path whose parts are separated by "." (section.key);
    // the empty text when there is no such entry or it cannot be read.
    std::string getFromConf(const std::string& key);

protected:
    ~BoostConf() = default;

private:
    const boost::property_tree::ptree tree_;
};
