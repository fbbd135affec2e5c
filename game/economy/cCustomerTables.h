#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/ui/cState.h"

namespace Engine
{
class iXML;
}

// The customers' shared tables of "Customer/Customer.xml": for each of the six types and eight columns
// (walking looks 0 to 2, standing poses 4 to 7) the look and its border, the walking speed, the
// animation speed factor and the turning speed, and the factor of hurried walking.
class cCustomerTables
{
public:
    static constexpr const char* kFile = "Customer/Customer.xml";
    static constexpr int kTypes = 6;
    static constexpr int kColumns = 8;
    // Values of entries the file leaves out.
    static constexpr float kDefaultWalkSpeed = 80.0f;
    static constexpr float kDefaultRotationSpeed = 3.1415927f;

    cCustomerTables();
    cCustomerTables(const cCustomerTables&) = delete;
    cCustomerTables& operator=(const cCustomerTables&) = delete;

    // Reads the tables from the file's root. A walking or turning speed that is not above 0 (it would
    // stop a customer for ever) throws Engine::cString naming the file and the entry; the tables are
    // then left as they were.
    void load(const Engine::iXML& root);

    // type 0 to 5, column 0 to 7 (out of range: the nearest).
    const Engine::cState& getLook(int type, int column) const;
    const Engine::cState& getBorderLook(int type, int column) const;
    float getWalkSpeed(int type, int column) const;
    float getAnimCoef(int type, int column) const;
    // Radians per second.
    float getRotationSpeed(int type, int column) const;
    float getAnimLength(int type, int column) const { return getLook(type, column).getAnimLength(); }
    float getAccelerate() const { return m_accelerate; }

private:
    static std::size_t typeIndex(int type);
    static std::size_t columnIndex(int column);

    std::array<std::array<std::unique_ptr<Engine::cState>, kColumns>, kTypes> m_looks;
    std::array<std::array<std::unique_ptr<Engine::cState>, kColumns>, kTypes> m_border_looks;
    std::array<std::array<float, kColumns>, kTypes> m_walk_speed{};
    std::array<std::array<float, kColumns>, kTypes> m_anim_coef{};
    std::array<std::array<float, kColumns>, kTypes> m_rotation_speed{};
    float m_accelerate = 1.0f;
};
