/*
 * Serves an effect from a byte copy in memory through read and seek calls that share one position.
 * The constructor either obtains the complete content or throws, so the later calls never touch
 * the file manager.
 */
#include "engine/devices/particles/cFilePyro.h"

#include <algorithm>
#include <cstring>

#include "engine/kernel/cString.h"
#include "engine/kernel/iFileManager.h"

namespace Engine
{

cFilePyro::cFilePyro(const std::string& name)
{
    iFileManager* files = iFileManager::getInstance();
    if (!files)
        throw cString("The particle effect \"" + name + "\" cannot be read: there is no file manager.");
    std::unique_ptr<iFile> file = files->open(name);
    const std::uint32_t size = file->getSize();
    // Checked before the resize, so an oversized file costs no allocation.
    if (size > kMaxBytes)
        throw cString("The particle effect \"" + name + "\" is larger than " + std::to_string(kMaxBytes) +
                      " bytes.");
    m_bytes.resize(size);
    // An empty file skips the read and counts as complete.
    const std::int32_t got = size ? file->read(m_bytes.data(), size) : 0;
    file->close();
    if (got < 0 || std::uint32_t(got) != size)
        throw cString("The particle effect \"" + name + "\" cannot be read whole.");
}

cFilePyro::cFilePyro(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

int cFilePyro::read(void* buffer, unsigned size)
{
    if (!buffer && size)
        return -1;
    // A request past the end is shortened: with 10 bytes and position 8, asking for 4 returns 2,
    // and the next call returns 0.
    const std::size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
    const std::size_t count = std::min<std::size_t>(size, left);
    if (count)
        std::memcpy(buffer, m_bytes.data() + m_position, count);
    m_position += count;
    return int(count);
}

int cFilePyro::write(const void*, unsigned)
{
    return -1;
}

int cFilePyro::seek(int offset, int origin)
{
    // An origin other than current or end counts from the start.
    const long long base = origin == kSeekCurrent ? (long long)m_position
                           : origin == kSeekEnd   ? (long long)m_bytes.size()
                                                  : 0;
    const long long target = base + offset;
    // The end itself is a valid target. A refused seek leaves the position where it was.
    if (target < 0 || target > (long long)m_bytes.size())
        return -1;
    m_position = std::size_t(target);
    return int(target);
}

} // namespace Engine
