#pragma once

#include "engine/kernel/cResource.h"

namespace test
{

// A resource of any kind that only exists: what tests and fuzz targets load where no device or
// decoder is wanted.
class PlainResource : public Engine::cResource
{
public:
    explicit PlainResource(int kind) : m_kind(kind) {}
    int getKind() const override { return m_kind; }

private:
    int m_kind;
};

} // namespace test
