/*
 * Reads single values from the configuration tree copied at construction. A missing key answers
 * empty text without a report. A value that cannot be read as text is reported through the
 * overridable handleError and also answers empty.
 */
#include "velmar/BoostConf.h"

#include <cstdio>

namespace pt = boost::property_tree;

BoostConf::BoostConf(const pt::ptree& tree) : tree_(tree) {}

void BoostConf::handleError(const std::string& key, const std::exception& error) {
    std::printf("Error on getting [%s] - %s\n", key.c_str(), error.what());
}

std::string BoostConf::getFromConf(const std::string& key) {
    // The key is split at '.', so "section.key" reaches into a section.
    boost::optional<const pt::ptree&> entry = tree_.get_child_optional(pt::ptree::path_type(key, '.'));
    if (!entry) return std::string();
    try {
        return entry->get_value<std::string>();
    } catch (const std::exception& e) {
        handleError(key, e);
        return std::string();
    }
}
