#pragma once
#include <ostream>
#include <string>
#include <vector>

// The shipped profile catalogue as the data tests see it: every model read
// straight from the built index.xml, so that tables of cases can run over it.
namespace datatest {

// One model of the shipped catalogue, as index.xml lists it.
struct CatalogueModel {
    std::string category;  // LangIDs
    std::string brand;
    std::string model;
    std::string profId;
    std::string defId;  // the brand's definition file
    std::string icon;   // paths relative to the program folder
    std::string appearance;
};

// Test names print the ProfID only.
inline void PrintTo(const CatalogueModel& m, std::ostream* os)
{
    *os << m.profId;
}

// "<bin>/Profiles/index.xml".
std::string CataloguePath();
// Every shipped model in catalogue order; empty when index.xml is unreadable.
std::vector<CatalogueModel> ShippedModels();

// The source tree's root folder (for the tables under tools/).
std::string SourceDir();

}  // namespace datatest
