// Reading the built catalogue (index.xml beside the test program) into the
// list of shipped models, and the source tree's root.
#include "ShippedCatalogue.h"

#include <pugixml.hpp>

#include "support/TempDir.h"

namespace datatest {

std::string CataloguePath()
{
    return qxtest::BinDir() + "/Profiles/index.xml";
}

// A missing or unparsable index.xml gives an empty list, not an error. Each ProfileID under a
// Category/SubCategory becomes one entry, taking its category from the parent Category and its
// DefID from the SubCategory. An absent attribute reads as an empty string.
std::vector<CatalogueModel> ShippedModels()
{
    std::vector<CatalogueModel> models;
    pugi::xml_document doc;
    if (!doc.load_file(CataloguePath().c_str()))
        return models;
    pugi::xpath_node_set brands = doc.select_nodes("//ProfileLib/Category/SubCategory");
    for (const pugi::xpath_node& b : brands) {
        pugi::xml_node brand = b.node();
        for (pugi::xml_node m = brand.child("ProfileID"); m; m = m.next_sibling("ProfileID")) {
            CatalogueModel cm;
            cm.category = brand.parent().attribute("LangID").value();
            cm.brand = brand.attribute("LangID").value();
            cm.model = m.attribute("LangID").value();
            cm.profId = m.attribute("ProfID").value();
            cm.defId = brand.attribute("DefID").value();
            cm.icon = m.attribute("Icon").value();
            cm.appearance = m.attribute("Appearance").value();
            models.push_back(cm);
        }
    }
    return models;
}

std::string SourceDir()
{
    // The value is fixed when the test program is built, not found at run time.
    return QX_SOURCE_DIR;
}

}  // namespace datatest
