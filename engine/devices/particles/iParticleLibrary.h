#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class iParticleDevice;
class iParticleFile;
class iParticleFileIO;

// The particle library: loads effect files and makes emitters that draw through the program's device.
// Everything it throws is a cParticleException.
class iParticleLibrary
{
public:
    // The version the program asks for.
    static constexpr unsigned kVersion = 0x1010A;

    // Reads a picture file named in an effect into RGBA8 pixels (rows from the top); false with a reason
    // in error.
    using PictureReader = std::function<bool(const std::string& name, std::vector<std::uint8_t>& rgba,
                                             unsigned& width, unsigned& height, std::string& error)>;

    virtual ~iParticleLibrary() = default;

    // The most quads one renderQuads call of the library draws (what 16-bit quad indices reach).
    virtual unsigned getMaxQuads() const = 0;
    // The device to draw through (null: none; emitters then draw nothing).
    virtual void init(iParticleDevice* device) = 0;
    // Reads an effect file whole from the reader. Throws cParticleException naming the file.
    virtual std::unique_ptr<iParticleFile> loadFile(iParticleFileIO& reader, const std::string& name) = 0;
    // Forgets the device: files and emitters still alive stay valid objects that make and draw nothing
    // more (the device's owner frees what they made on it).
    virtual void shutdown() = 0;

    // Seeds the random numbers of the emitters made from now on.
    virtual void setSeed(std::uint32_t seed) = 0;
    // How pictures named by effects are read; without a reader an effect that names one fails.
    virtual void setPictureReader(PictureReader reader) = 0;
};

// The library of that version, or null for a version it does not know.
iParticleLibrary* createParticleLibrary(unsigned version);
// Deletes a library made by createParticleLibrary (after its shutdown).
void destroyParticleLibrary(iParticleLibrary* library);

} // namespace Engine
