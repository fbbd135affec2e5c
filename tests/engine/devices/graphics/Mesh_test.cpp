/*
 * Checks how the bytes of a mesh file become device buffers, and how damaged bytes are refused. A
 * MeshFileBuilder writes a small file, createMeshResource parses it, and the results are compared
 * with slices of that same file or with the buffers held by the recording device. Failures arrive
 * as thrown cString messages, read back through thrown(). The fixture starts the renderer first
 * and notes how many buffers it owns by itself, so that a test can tell whether a mesh has left
 * one behind. The last test goes through the resource manager and a path instead of raw bytes.
 */
#include <gtest/gtest.h>
#include <limits>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/devices/graphics/MeshFactory.h"
#include "engine/devices/graphics/cAniMesh.h"
#include "engine/devices/graphics/cMesh.h"
#include "engine/kernel/cResourceManager.h"
#include "engine/kernel/cString.h"
#include "tests/engine/devices/graphics/GraphicsFixture.h"
#include "tests/engine/devices/graphics/MeshFileBuilder.h"
#include "tests/support/FakeFileManager.h"

namespace
{

using Engine::iMesh;
using platform::gpu::VertexLayout;
using test::MeshFileBuilder;

// Meshes made on the recording device, from bytes or through the resource manager.
class Meshes : public test::GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // The buffer count below and the meshes of the tests need the running device, so this
        // comes first.
        start();
        // The renderer's own buffers: sprite vertices and indices, particle quad indices.
        own_buffers = device->bufferCount();
        resources = std::make_unique<Engine::cResourceManager>();
        Engine::registerMeshLoaders(*resources);
    }
    // The manager goes here, before any member of the fixture is destroyed, so the device is still
    // there when it lets go of its meshes.
    void TearDown() override { resources.reset(); }

    // The baseline for leak checks: once the meshes are unloaded or have failed to load,
    // bufferCount() must be back at this number, not at zero.
    std::size_t own_buffers = 0;

    static std::unique_ptr<iMesh> fromBytes(const std::string& bytes, const std::string& name = "test.mesh")
    {
        return Engine::createMeshResource(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                          name);
    }

    // The message of what body throws, "(nothing thrown)" when it does not.
    static std::string thrown(const std::function<void()>& body)
    {
        // Only cString is caught. Any other exception type passes through and fails the running
        // test, so a returned message also shows that the loader threw its own kind of failure.
        try
        {
            body();
        }
        catch (const Engine::cString& failure)
        {
            return failure.narrow();
        }
        return "(nothing thrown)";
    }

    // An id the device does not hold gives "(none)", which keeps a missing buffer apart from one
    // that holds no bytes.
    std::string bufferBytes(platform::gpu::BufferId id) const
    {
        const auto* buffer = device->buffer(id);
        return buffer ? std::string(buffer->bytes.begin(), buffer->bytes.end()) : std::string("(none)");
    }

    // The manager is not handed this object, yet paths added here are the ones it finds. It is
    // declared before the manager and so outlives it.
    test::FakeFileManager files;
    std::unique_ptr<Engine::cResourceManager> resources;
};

struct FormatCase
{
    std::uint32_t format;
    unsigned vertexSize;
    VertexLayout layout;
    bool skinned;
};

TEST_F(Meshes, EveryFormatLoadsItsVerticesAndIndicesOntoTheDevice)
{
    // The sizes follow from the fields the builder writes: a position is 12 bytes, a normal 12, a
    // texture coordinate 8, and three weights with four bone numbers 16. Format 274 has 12 + 12 +
    // 8 = 32 bytes, and 4380 adds the 16 to make 48.
    const FormatCase cases[] = {
        {18, 24, VertexLayout::PositionNormal, false},
        {258, 20, VertexLayout::PositionTexture, false},
        {274, 32, VertexLayout::PositionNormalTexture, false},
        {4380, 48, VertexLayout::Skinned, true},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.format);
        MeshFileBuilder builder = MeshFileBuilder::quad(c.format);
        const test::ByteWriter file = builder.writer();
        std::unique_ptr<iMesh> mesh = fromBytes(file.bytes());
        EXPECT_EQ(mesh->getKind(), Engine::ResourceKind::kMesh);
        EXPECT_EQ(mesh->getVertexFormat(), c.format);
        EXPECT_EQ(mesh->getVertexSize(), c.vertexSize);
        EXPECT_EQ(mesh->getVertexLayout(), c.layout);
        // The mesh and the platform layer each state a size for the layout. They must agree, or
        // the device would step through the vertices with the wrong stride.
        EXPECT_EQ(platform::gpu::vertexSize(c.layout), c.vertexSize);
        EXPECT_EQ(mesh->getVertexCount(), 4u);
        EXPECT_EQ(mesh->getTriangleCount(), 2u);
        // The device holds exactly the file's vertex and index blocks.
        EXPECT_EQ(bufferBytes(mesh->getVertexBuffer()), file.bytes().substr(20, 4 * c.vertexSize));
        // The indices start after the 20 header bytes, the vertices and one 4-byte tag. For format
        // 274 that is 24 + 4 * 32 = 152, and six indices of two bytes make 12.
        EXPECT_EQ(bufferBytes(mesh->getIndexBuffer()), file.bytes().substr(24 + 4 * c.vertexSize, 12));
        EXPECT_EQ(mesh->getBones() != nullptr, c.skinned);
    }
}

TEST_F(Meshes, SkinnedMeshKeepsItsBindMatrices)
{
    MeshFileBuilder builder = MeshFileBuilder::quad(4380);
    Matrix4 second = Matrix4::translation(Vector3(5, 6, 7));
    builder.bones = {Matrix4::identity(), second};
    // Vertex 3 now uses the second bone, which the loader accepts because 1 is below the bone
    // count of 2.
    builder.vertices[3].bones[0] = 1;
    std::unique_ptr<iMesh> mesh = fromBytes(builder.bytes());
    ASSERT_NE(mesh->getBones(), nullptr);
    ASSERT_EQ(mesh->getBones()->size(), 2u);
    // A translation lies in row 3 of the matrix, so x is m[3][0] and z is m[3][2].
    EXPECT_EQ(mesh->getBones()->at(1).m[3][0], 5.0f);
    EXPECT_EQ(mesh->getBones()->at(1).m[3][2], 7.0f);
}

TEST_F(Meshes, IndexCountIsCutToWholeTriangles)
{
    MeshFileBuilder builder = MeshFileBuilder::quad(274);
    builder.indexCount = 7; // two triangles' 12 bytes follow
    std::unique_ptr<iMesh> mesh = fromBytes(builder.bytes());
    // 7 / 3 gives 2 whole triangles, hence 6 indices. The final tag lies right behind those 12
    // bytes, so a loader that read 14 would take half of the tag for an index and fail.
    EXPECT_EQ(mesh->getTriangleCount(), 2u);
    EXPECT_EQ(device->buffer(mesh->getIndexBuffer())->bytes.size(), 12u);
}

TEST_F(Meshes, EmptyMeshesParse)
{
    MeshFileBuilder empty;
    empty.format = 274;
    // Five header fields and the two tags around the empty blocks: 7 * 4 = 28 bytes.
    EXPECT_EQ(empty.bytes().size(), 28u);
    std::unique_ptr<iMesh> mesh = fromBytes(empty.bytes());
    EXPECT_EQ(mesh->getVertexCount(), 0u);
    EXPECT_EQ(mesh->getTriangleCount(), 0u);
    // Id 0 stands for no buffer: a mesh without vertices parses but uploads none.
    EXPECT_EQ(mesh->getVertexBuffer(), 0u);

    MeshFileBuilder skinned;
    skinned.format = 4380;
    EXPECT_EQ(skinned.bytes().size(), 36u); // the bone count and a final tag after the index tag
    mesh = fromBytes(skinned.bytes());
    ASSERT_NE(mesh->getBones(), nullptr);
    EXPECT_TRUE(mesh->getBones()->empty());
}

// One damaged file: the text for the trace, a function that builds the bytes when the case runs,
// and the exact message expected.
struct BadFile
{
    const char* what;
    std::function<std::string()> bytes;
    const char* message;
};

TEST_F(Meshes, DamagedFilesFailWithTheFileName)
{
    // Keeps the first bytes of a sound quad file, so that everything before the cut is valid and
    // the shortage alone can cause the failure.
    const auto cut = [](std::uint32_t format, std::size_t keep)
    { return MeshFileBuilder::quad(format).bytes().substr(0, keep); };
    // Overwrites four bytes in the builder's little-endian order. All four must lie inside the
    // file, since offset + 3 is written without a check.
    const auto patched = [](MeshFileBuilder b, std::size_t offset, std::uint32_t value)
    {
        std::string bytes = b.bytes();
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    // The message depends on how far parsing gets. Fewer than four bytes or a wrong first tag is
    // an invalid mesh format; once that tag has matched, running out of bytes is an unexpected
    // end, and a wrong later tag is an invalid resource format. An unknown vertex format has a
    // message of its own, with "Resource:" in place of "File:". The offsets are sums of blocks: 20
    // header bytes, the vertices, a 4-byte tag, 12 index bytes and another tag.
    const BadFile cases[] = {
        {"empty", [] { return std::string(); }, "Invalid mesh format. File:bad.mesh"},
        {"three bytes", [] { return std::string("nor"); }, "Invalid mesh format. File:bad.mesh"},
        {"wrong tag", [] { return std::string("abcd\x12\x01\0\0", 8); },
         "Invalid mesh format. File:bad.mesh"},
        {"tag alone", [=] { return cut(274, 4); }, "Unexpected end of source. File:bad.mesh"},
        {"tag and half a format", [=] { return cut(274, 6); }, "Unexpected end of source. File:bad.mesh"},
        {"unknown format", [=] { return patched(MeshFileBuilder::quad(274), 4, 322); },
         "Undefined vertex format. Resource:bad.mesh"},
        {"no counts", [=] { return cut(274, 10); }, "Unexpected end of source. File:bad.mesh"},
        {"vertex block cut short", [=] { return cut(274, 60); }, "Unexpected end of source. File:bad.mesh"},
        {"index block cut short", [=] { return cut(274, 20 + 128 + 4 + 8); },
         "Unexpected end of source. File:bad.mesh"},
        {"final tag missing", [=] { return cut(274, 20 + 128 + 4 + 12); },
         "Unexpected end of source. File:bad.mesh"},
        {"inner tag wrong", [=] { return patched(MeshFileBuilder::quad(274), 16, 0x12345678); },
         "Invalid resource format. File:bad.mesh"},
        {"tag after the vertices wrong", [=] { return patched(MeshFileBuilder::quad(18), 20 + 96, 0); },
         "Invalid resource format. File:bad.mesh"},
        // 0x08000000 vertices of 32 bytes are 2^32 bytes: a 32-bit product would wrap to 0 and pass.
        {"vertex count that wraps in 32 bits",
         [=]
         {
             // No vertices are added, so the rest of the file is that of a valid empty mesh. Only
             // the size check on the count can refuse it.
             MeshFileBuilder b;
             b.format = 274;
             b.vertexCount = 0x08000000;
             return b.bytes();
         },
         "Unexpected end of source. File:bad.mesh"},
        {"index count that wraps in 32 bits",
         [=]
         {
             MeshFileBuilder b = MeshFileBuilder::quad(274);
             // The field is a long long, so this is a large positive number and not the -1 that
             // means unset; the builder writes it as the count.
             b.indexCount = 0xFFFFFFFF;
             return b.bytes();
         },
         "Unexpected end of source. File:bad.mesh"},
        {"skinned without its bone count", [=] { return cut(4380, 20 + 192 + 4 + 12 + 4); },
         "Unexpected end of source. File:bad.mesh"},
        {"bone count beyond the bytes",
         [=]
         {
             MeshFileBuilder b = MeshFileBuilder::quad(4380);
             // 0x40000001 matrices of 64 bytes are 2^36 + 64 bytes. Cut to 32 bits that is 64,
             // just the one matrix the file holds, so the product has to be formed in a wider type
             // or avoided by a division.
             return patched(b, 20 + 192 + 4 + 12 + 4, 0x40000001);
         },
         "Unexpected end of source. File:bad.mesh"},
    };
    for (const BadFile& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.bytes();
        // A copy of exactly the size, so that a read past the end shows under the sanitizer.
        std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
        // For the empty case data() may be null, so the loader has to decide by the size before it
        // reads.
        EXPECT_EQ(thrown([&] { Engine::createMeshResource(exact.data(), exact.size(), "bad.mesh"); }),
                  c.message);
    }
    // Nothing of the failed meshes stays on the device.
    EXPECT_EQ(device->bufferCount(), own_buffers);
}

TEST_F(Meshes, IndicesAndBoneNumbersMustNameWhatExists)
{
    MeshFileBuilder index = MeshFileBuilder::quad(18);
    // Position 4 lies in triangle 4 / 3 = 1, and the value 4 is one past the last vertex, 3.
    index.indices[4] = 4;
    EXPECT_EQ(
        thrown([&] { fromBytes(index.bytes(), "far.mesh"); }),
        "Invalid resource format (index 4 of triangle 1 is not below the vertex count 4). File:far.mesh");

    // Bone numbers are checked in all four slots, even where the weights written (1, 0, 0) already
    // add up to one.
    MeshFileBuilder bone = MeshFileBuilder::quad(4380);
    bone.vertices[2].bones[3] = 1; // only bone 0 exists
    EXPECT_EQ(thrown([&] { fromBytes(bone.bytes(), "arm.mesh"); }),
              "Invalid resource format (vertex 2 names bone 1 of 1). File:arm.mesh");

    // With no bones at all even the default bone number 0 names nothing, so the file must fail.
    MeshFileBuilder boneless = MeshFileBuilder::quad(4380);
    boneless.bones.clear();
    EXPECT_NE(thrown([&] { fromBytes(boneless.bytes()); }), "(nothing thrown)");
    EXPECT_EQ(device->bufferCount(), own_buffers);
}

TEST_F(Meshes, BindMatricesMustBeFewAndInvertible)
{
    MeshFileBuilder many = MeshFileBuilder::quad(4380);
    many.bones.assign(65, Matrix4::identity());
    EXPECT_EQ(thrown([&] { fromBytes(many.bytes(), "many.mesh"); }),
              "Invalid resource format (65 bones, at most 64). File:many.mesh");
    // 64 is the limit itself and still loads; the failing 65 above is the first count beyond it.
    many.bones.resize(64);
    EXPECT_EQ(thrown([&] { fromBytes(many.bytes()); }), "(nothing thrown)");

    Matrix4 flat = Matrix4::identity();
    flat.m[2][2] = 0.0f; // squashes z: nothing can undo it
    Matrix4 broken = Matrix4::identity();
    // NaN compares false with every number, so a test for a zero determinant alone would not catch
    // it.
    broken.m[3][1] = std::numeric_limits<float>::quiet_NaN();
    for (const Matrix4& bad : {flat, broken, Matrix4()})
    {
        MeshFileBuilder mesh = MeshFileBuilder::quad(4380);
        // Bone 0 stays valid, so the message has to name bone 1, the one at fault.
        mesh.bones = {Matrix4::identity(), bad};
        EXPECT_EQ(thrown([&] { fromBytes(mesh.bytes(), "bind.mesh"); }),
                  "Invalid resource format (bind matrix of bone 1). File:bind.mesh");
    }
}

TEST_F(Meshes, UnloadKeepsTheDataThatReloadUploadsAgain)
{
    const std::string file = MeshFileBuilder::quad(258).bytes();
    std::unique_ptr<iMesh> mesh = fromBytes(file);
    const std::string vertices = bufferBytes(mesh->getVertexBuffer());
    // Unloading gives up both buffers and sets their ids to 0, but the mesh keeps its bytes, since
    // reload() is given no file to read from.
    mesh->unload();
    EXPECT_EQ(mesh->getVertexBuffer(), 0u);
    EXPECT_EQ(mesh->getIndexBuffer(), 0u);
    EXPECT_EQ(device->bufferCount(), own_buffers);
    mesh->reload();
    ASSERT_NE(mesh->getVertexBuffer(), 0u);
    EXPECT_EQ(bufferBytes(mesh->getVertexBuffer()), vertices);
    EXPECT_EQ(bufferBytes(mesh->getIndexBuffer()).size(), 12u);
}

TEST_F(Meshes, BuffersComeBackAfterALostDevice)
{
    std::unique_ptr<iMesh> mesh = fromBytes(MeshFileBuilder::quad(4380).bytes());
    const std::string vertices = bufferBytes(mesh->getVertexBuffer());
    // The loss is dealt with in the course of the next frame, so a begin and an end are needed
    // before the buffers can be expected back.
    device->injectLoss();
    graphics->beginFrame();
    graphics->endFrame();
    ASSERT_NE(mesh->getVertexBuffer(), 0u);
    EXPECT_EQ(bufferBytes(mesh->getVertexBuffer()), vertices);

    // An unloaded mesh stays unloaded through a loss.
    mesh->unload();
    device->injectLoss();
    graphics->beginFrame();
    graphics->endFrame();
    EXPECT_EQ(mesh->getVertexBuffer(), 0u);
}

TEST_F(Meshes, ResourceManagerLoadsMeshesByPath)
{
    files.addShipped("models/quad.mesh", MeshFileBuilder::quad(274).bytes());
    // The two spellings differ in case only and must reach one shared resource; each request adds
    // a reference, which makes 2.
    Engine::iResource* first = resources->getResource("Models/Quad.mesh", Engine::ResourceKind::kMesh);
    Engine::iResource* second = resources->get("models/quad.mesh");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getRefCount(), 2);
    auto* mesh = dynamic_cast<iMesh*>(first);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getTriangleCount(), 2u);

    // The device set reaches it: unloading and reloading every device resource brings it back.
    resources->unloadDeviceResources();
    EXPECT_EQ(mesh->getVertexBuffer(), 0u);
    resources->reloadDeviceResources();
    EXPECT_NE(mesh->getVertexBuffer(), 0u);

    files.addShipped("models/broken.mesh", std::string("nor"));
    EXPECT_EQ(thrown([&] { resources->get("models/broken.mesh"); }),
              "Invalid mesh format. File:models/broken.mesh");
    // A failed load must leave no entry behind, or a later request would be handed a broken mesh.
    EXPECT_EQ(resources->lookup("models/broken.mesh"), nullptr);
}

} // namespace
