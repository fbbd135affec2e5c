// Fuzz target of the XML tree loader: any bytes, read as a file of either form (XML text, or the
// binary form when the first byte is '>'), must either build a tree or fail with Engine::cString,
// never crash, hang or read out of bounds. The tree built is walked whole.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/kernel/cString.h"
#include "engine/kernel/cXML.h"

namespace
{

std::size_t walk(const Engine::iXML& node)
{
    std::size_t count = node.getAttributeCount() + node.getText().size();
    for (const auto& [name, value] : node.getAttributes())
        count += name.size() + value.size();
    for (const auto& [name, child] : node.getChildMap())
        count += name.size() + walk(*child);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try
    {
        auto root =
            Engine::cXML::fromBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml");
        volatile std::size_t seen = walk(*root);
        (void)seen;
    }
    catch (const Engine::cString&)
    {
    }
    return 0;
}
