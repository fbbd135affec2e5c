#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/kernel/cResource.h"
#include "engine/kernel/cXML.h"

namespace Engine
{

// The resource-manager entry of one XML tree (kind 1): owns the tree of one file for as long as the
// entry is cached, which for XML trees is the whole run: decRef() keeps the count, as
// iXML::release() does, so a purge never collects a tree whose nodes may still be in use.
class cXMLResource final : public cResource
{
public:
    explicit cXMLResource(const std::string& path) : m_tree(std::make_unique<cXML>(path)) {}
    explicit cXMLResource(std::unique_ptr<cXML> tree) : m_tree(std::move(tree)) {}

    int getKind() const override { return ResourceKind::kXML; }
    bool decRef() override { return true; }

    // The root of the tree (the document element).
    cXML* tree() const { return m_tree.get(); }

private:
    std::unique_ptr<cXML> m_tree;
};

} // namespace Engine
