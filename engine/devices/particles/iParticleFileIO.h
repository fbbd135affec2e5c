#pragma once

namespace Engine
{

// How the particle library reads an effect file: the program hands it a reader over the file's bytes.
// The library reads the file while it loads it and keeps no reader afterwards.
class iParticleFileIO
{
public:
    // Origins of seek (those of iFile).
    static constexpr int kSeekBegin = 0;
    static constexpr int kSeekCurrent = 1;
    static constexpr int kSeekEnd = 2;

    virtual ~iParticleFileIO() = default;

    // Bytes placed in the buffer (fewer than size only at the end), -1 on failure.
    virtual int read(void* buffer, unsigned size) = 0;
    // Bytes written, -1 on failure.
    virtual int write(const void* buffer, unsigned size) = 0;
    // The new position, -1 when the move is refused.
    virtual int seek(int offset, int origin) = 0;
};

} // namespace Engine
