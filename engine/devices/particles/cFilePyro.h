#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/particles/iParticleFileIO.h"

namespace Engine
{

// The particle library's reader of an effect file. The file is read whole through the file manager and
// closed at once, so no file stays open while the effect plays; the library reads the copy in memory.
class cFilePyro : public iParticleFileIO
{
public:
    // Effect files larger than this are refused.
    static constexpr std::size_t kMaxBytes = 1u << 20;

    // Reads the named file. Throws Engine::cString naming the file when it is missing, larger than
    // kMaxBytes or cannot be read whole.
    explicit cFilePyro(const std::string& name);
    // Over bytes already in memory.
    explicit cFilePyro(std::vector<std::uint8_t> bytes);

    int read(void* buffer, unsigned size) override;
    // The copy is read-only: always -1.
    int write(const void* buffer, unsigned size) override;
    int seek(int offset, int origin) override;

    std::size_t getSize() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

} // namespace Engine
