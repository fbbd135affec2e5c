// GL programs kept on disk between starts: a renderer whose programs come from the kept binaries draws
// what a renderer that compiled them draws, and damaged or oversized files are compiled again and
// written anew; so are named pipes lying in their place, which are refused without waiting for a writer.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/devices/graphics/cGraphics.h"
#include "engine/devices/graphics/iDeviceShader.h"
#include "engine/kernel/iResource.h"
#include "platform/gpu/ProgramBinaryCache.h"
#include "tests/engine/devices/graphics/GraphicsTestSupport.h"
#include "tests/support/FakeConstants.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/NamedPipes.h"
#include "tests/support/TempDir.h"

namespace
{

namespace fs = std::filesystem;
using test::rectQuad;

// A vertex program of the game's kind: position through the constant registers, colour from c[4].
const char* const kVertexProgram = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texcoord;
uniform vec4 c[96];
out vec4 v_color;
out vec2 v_texcoord;
void main()
{
    vec4 p = vec4(a_position, 1.0);
    gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
    v_color = c[4];
    v_texcoord = a_texcoord;
}
)";

class Shader : public Engine::iDeviceShader
{
public:
    explicit Shader(platform::gpu::ProgramId id) : m_id(id) {}
    platform::gpu::ProgramId getDeviceProgram() const override { return m_id; }
    Engine::iResource& getShaderResource() override { throw "not counted here"; }

private:
    platform::gpu::ProgramId m_id;
};

using Pixel = std::array<int, 3>;

class ProgramCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("XDG_CACHE_HOME"))
            m_old = old, m_had_old = true;
        setenv("XDG_CACHE_HOME", m_cache.path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_had_old)
            setenv("XDG_CACHE_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }

    // A whole renderer's life: an opaque background, a half-transparent quad through the sprite program
    // and a yellow one through a vertex program; the pixels at the background and at the two quads,
    // read through the present.
    std::vector<Pixel> drawWithNewRenderer()
    {
        sEngineStartParams params;
        params.window = &test::glTestWindow();
        auto graphics = std::make_unique<Engine::cGraphics>(params);
        platform::gpu::ProgramId program = 0;
        std::string error;
        EXPECT_TRUE(graphics->createVertexShader(kVertexProgram, program, error)) << error;
        Shader shader(program);
        const float yellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
        const std::vector<Engine::sShaderConstant> constants{{4, yellow, 1}};
        Engine::sQuad through_program = rectQuad(300, 100, 50, 50);
        through_program.shader = &shader;
        through_program.constants = &constants;

        graphics->beginFrame();
        graphics->drawQuad(rectQuad(0, 0, 800, 600, 0xFF669933), nullptr, Engine::RenderFlag::kOpaque, 0);
        graphics->drawQuad(rectQuad(100, 100, 50, 50, 0x80CC3399), nullptr, 0, 0);
        graphics->drawQuad(through_program, nullptr, 0, 0);
        graphics->endFrame();
        std::vector<Pixel> pixels;
        for (const auto& [x, y] : {std::pair{20, 20}, std::pair{125, 125}, std::pair{325, 125}})
        {
            std::vector<std::uint8_t> rgba;
            EXPECT_TRUE(graphics->getDevice().readPixels(x, y, 1, 1, rgba));
            pixels.push_back(rgba.size() >= 4 ? Pixel{rgba[0], rgba[1], rgba[2]} : Pixel{-1, -1, -1});
        }
        graphics->deleteVertexShader(program);
        return pixels;
    }

    // The kept files and their bytes.
    std::map<fs::path, std::string> keptFiles() const
    {
        std::map<fs::path, std::string> files;
        if (fs::exists(m_cache.path()))
            for (const auto& entry : fs::recursive_directory_iterator(m_cache.path()))
                if (entry.is_regular_file() && entry.path().extension() == ".bin")
                    files[entry.path()] = test::readFile(entry.path());
        return files;
    }

    static void expectTheDrawing(const std::vector<Pixel>& pixels)
    {
        ASSERT_EQ(pixels.size(), 3u);
        const Pixel expected[] = {{0x66, 0x99, 0x33}, {0x99, 0x66, 0x66}, {255, 255, 0}};
        for (std::size_t i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(pixels[i][c], expected[i][c], 2) << "pixel " << i << ", channel " << c;
    }

private:
    test::TempDir m_cache;
    std::string m_old;
    bool m_had_old = false;
};

TEST_F(ProgramCacheTest, ProgramsLoadedFromTheKeptBinariesDrawWhatCompiledOnesDraw)
{
    const std::vector<Pixel> compiled = drawWithNewRenderer();
    expectTheDrawing(compiled);
    // The sprite program with the alpha test and without it (for the opaque background), the
    // present program and the vertex program.
    const std::map<fs::path, std::string> kept = keptFiles();
    ASSERT_EQ(kept.size(), 4u);

    const std::vector<Pixel> loaded = drawWithNewRenderer();
    EXPECT_EQ(loaded, compiled);
    // Loaded, not compiled again: nothing new was written.
    EXPECT_EQ(keptFiles(), kept);
}

struct DamageCase
{
    const char* name;
    std::function<std::string(const std::string&)> damage;
};

class DamagedProgramCache : public ProgramCacheTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedProgramCache, IsCompiledAgainAndWrittenAnew)
{
    expectTheDrawing(drawWithNewRenderer());
    const std::map<fs::path, std::string> good = keptFiles();
    ASSERT_FALSE(good.empty());
    for (const auto& [path, bytes] : good)
        test::writeFile(path, GetParam().damage(bytes));

    expectTheDrawing(drawWithNewRenderer());
    const std::map<fs::path, std::string> rewritten = keptFiles();
    ASSERT_EQ(rewritten.size(), good.size());
    for (const auto& [path, bytes] : good)
    {
        EXPECT_EQ(rewritten.at(path).size(), bytes.size()) << path;
        EXPECT_NE(rewritten.at(path), GetParam().damage(bytes)) << path;
    }
    // And the new files are taken by the next start.
    expectTheDrawing(drawWithNewRenderer());
    EXPECT_EQ(keptFiles(), rewritten);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedProgramCache,
    ::testing::Values(
        DamageCase{"Empty", [](const std::string&) { return std::string(); }},
        DamageCase{"CutInHalf", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
        DamageCase{"HeaderOnly", [](const std::string& b) { return b.substr(0, 32); }},
        DamageCase{"OneBinaryByteFlipped",
                   [](const std::string& b)
                   {
                       std::string d = b;
                       d[d.size() - 7] = static_cast<char>(d[d.size() - 7] ^ 0x5A);
                       return d;
                   }},
        DamageCase{"AnotherMagic",
                   [](const std::string& b)
                   {
                       std::string d = b;
                       d[0] = 'X';
                       return d;
                   }},
        DamageCase{"ALongerTail", [](const std::string& b) { return b + std::string(100, '\1'); }},
        DamageCase{"LengthPastTheEnd",
                   [](const std::string& b)
                   {
                       std::string d = b;
                       d.replace(28, 4, 4, '\xff');
                       return d;
                   }},
        DamageCase{"BeyondTheBound",
                   [](const std::string& b)
                   { return b + std::string(platform::gpu::ProgramBinaryCache::kMostFileBytes, '\1'); }},
        DamageCase{"Garbage", [](const std::string& b) { return std::string(b.size(), '\x7f'); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramCacheTest, NamedPipesInPlaceOfTheKeptFilesAreCompiledAgainAndWrittenAnew)
{
    expectTheDrawing(drawWithNewRenderer());
    const std::map<fs::path, std::string> good = keptFiles();
    ASSERT_FALSE(good.empty());
    for (const auto& [path, bytes] : good)
    {
        fs::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    }

    // A renderer that waited for a pipe's writer, or for its data, would wait for ever: after a long grace
    // a watcher lets each waiting read go with an end of file, again until the drawing is done, and the
    // test says that it waited.
    std::promise<void> drawn;
    std::future<bool> watcher = std::async(
        std::launch::async,
        [&good, finished = drawn.get_future()]
        {
            if (finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready)
                return false;
            do
                for (const auto& [path, bytes] : good)
                    test::letAWaitingPipeReaderGo(path.string());
            while (finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready);
            return true;
        });
    const std::vector<Pixel> pixels = drawWithNewRenderer();
    drawn.set_value();
    EXPECT_FALSE(watcher.get()) << "the renderer waited for a pipe's writer";
    expectTheDrawing(pixels);

    const std::map<fs::path, std::string> rewritten = keptFiles();
    ASSERT_EQ(rewritten.size(), good.size()) << "each pipe was replaced by a kept file";
    expectTheDrawing(drawWithNewRenderer());
    EXPECT_EQ(keptFiles(), rewritten) << "and the new files are taken by the next start";
}

} // namespace
