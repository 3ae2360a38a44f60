#pragma once
// Custom data resources compiled in from resources/data/<type>/<name>.
#include <QByteArray>
#include <string_view>

namespace plat {

// False when the program has no such resource.
bool LoadResourceData(std::string_view type, std::string_view name, QByteArray& bytes);

} // namespace plat
