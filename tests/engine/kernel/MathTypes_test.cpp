/*
 * Pins down the numeric behaviour of the vector, matrix, rectangle, point and colour types and of
 * the fast square roots, mostly through tables of inputs with results worked out by hand. Exact
 * comparison is used where the values have exact floats, and a tolerance where roots, angles or
 * approximations come in. The conventions checked here hang together: points are row vectors,
 * translation sits in the last matrix row, and a product applies its left operand first. The 2-D
 * rotations take degrees and the 3-D axis rotation takes radians.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/kernel/DXColor.h"
#include "engine/kernel/FastMath.h"
#include "engine/kernel/Matrix3.h"
#include "engine/kernel/Matrix4.h"
#include "engine/kernel/PointI.h"
#include "engine/kernel/RectF.h"
#include "engine/kernel/Vector2.h"
#include "engine/kernel/Vector3.h"

namespace
{

// An absolute tolerance, suited to results around 1. Tests with larger or approximated values pass
// their own.
constexpr float kEps = 1e-5f;

// Each component is checked separately with a non-fatal expectation, so a failure shows all the
// components that are off. A NaN fails too, as it is not within any distance.
void expectNear(const Vector2& actual, const Vector2& expected, float eps = kEps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

void expectNear(const Vector3& actual, const Vector3& expected, float eps = kEps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Names the row and column of each differing element, which helps to tell a wrong sign from a
// transposed matrix.
void expectNear(const Matrix4& actual, const Matrix4& expected, float eps = kEps)
{
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], eps) << "element " << i << "," << j;
        }
    }
}

// Compares without tolerance, for matrices whose elements are small whole numbers or are computed
// in the same way on both sides. It returns a bool so that tests can also demand that two matrices
// differ.
bool sameMatrix(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            if (a.m[i][j] != b.m[i][j])
            {
                return false;
            }
        }
    }
    return true;
}

// A matrix with sixteen different values, so a transposition or a swapped operand shows.
Matrix4 numbered(float start)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // Counts up along the rows: numbered(1) holds 1 to 16, with 12 at row 2, column 3.
            // Such small whole numbers keep sums and products exact in float.
            r.m[i][j] = start + static_cast<float>(i * 4 + j);
        }
    }
    return r;
}

// ------------------------------------------------------------------------------------------------
// Vector2

TEST(MathVector2, Construction)
{
    EXPECT_EQ(Vector2(), Vector2(0.0f, 0.0f));
    const Vector2 fromInts(3, -4);
    EXPECT_EQ(fromInts.x, 3.0f);
    EXPECT_EQ(fromInts.y, -4.0f);
    const Vector2 fromPoint(PointI(7, -8));
    EXPECT_EQ(fromPoint, Vector2(7.0f, -8.0f));
    EXPECT_EQ(fromPoint.getX(), 7.0f);
    EXPECT_EQ(fromPoint.getY(), -8.0f);
}

TEST(MathVector2, EqualityIsExact)
{
    // The closest float above 1. A comparison with even the smallest tolerance would treat it as
    // equal, and each component is varied alone so that neither can be left out.
    const float nearOne = std::nextafter(1.0f, 2.0f);
    EXPECT_TRUE(Vector2(1.0f, 2.0f) == Vector2(1.0f, 2.0f));
    EXPECT_FALSE(Vector2(1.0f, 2.0f) == Vector2(nearOne, 2.0f));
    EXPECT_FALSE(Vector2(2.0f, 1.0f) == Vector2(2.0f, nearOne));
    EXPECT_TRUE(Vector2(1.0f, 2.0f) != Vector2(nearOne, 2.0f));
    EXPECT_TRUE(Vector2(2.0f, 1.0f) != Vector2(2.0f, nearOne));
    EXPECT_FALSE(Vector2(1.0f, 2.0f) != Vector2(1.0f, 2.0f));

    volatile float tenth = 0.1f; // computed at run time, in float
    const float sum = tenth + 0.2f;
    // The expected value is not fixed as true or false: the vectors must agree with a plain float
    // comparison whichever way the sum rounds.
    EXPECT_EQ(Vector2(sum, 0.0f) == Vector2(0.3f, 0.0f), sum == 0.3f);
}

TEST(MathVector2, Arithmetic)
{
    const Vector2 a(1.0f, 2.0f);
    const Vector2 b(3.0f, -5.0f);
    EXPECT_EQ(a + b, Vector2(4.0f, -3.0f));
    EXPECT_EQ(a - b, Vector2(-2.0f, 7.0f));
    EXPECT_EQ(a * 2.5f, Vector2(2.5f, 5.0f));
    EXPECT_EQ(Vector2(4.0f, -8.0f) / 4.0f, Vector2(1.0f, -2.0f));
    EXPECT_EQ(a.scale(b), Vector2(3.0f, -10.0f));

    Vector2 c = a;
    // The changing operations are checked twice, once through the value they return and once
    // through the object. Here (1, 2) scaled by (3, -5) must give (3, -10) both ways.
    EXPECT_EQ(c.scaleBy(b), Vector2(3.0f, -10.0f));
    EXPECT_EQ(c, Vector2(3.0f, -10.0f));
    c = a;
    EXPECT_EQ(c += b, Vector2(4.0f, -3.0f));
    // Subtracting b undoes the addition before it, so c is back at (1, 2) when it is multiplied by
    // -2.
    EXPECT_EQ(c -= b, a);
    EXPECT_EQ(c *= -2.0f, Vector2(-2.0f, -4.0f));
    EXPECT_EQ(c, Vector2(-2.0f, -4.0f));
}

TEST(MathVector2, DivisionByZeroGivesInfinities)
{
    // Division follows the IEEE rules without a check for zero, so each infinity takes the sign of
    // its component.
    const Vector2 r = Vector2(1.0f, -2.0f) / 0.0f;
    EXPECT_TRUE(std::isinf(r.x) && r.x > 0);
    EXPECT_TRUE(std::isinf(r.y) && r.y < 0);
}

TEST(MathVector2, LengthAndNormalize)
{
    const Vector2 v(3.0f, 4.0f);
    // The 3-4-5 triangle has whole-number results, which allows exact comparison.
    EXPECT_EQ(v.length(), 5.0f);
    EXPECT_EQ(v.lengthSquared(), 25.0f);
    Vector2 n = v;
    n.normalize();
    expectNear(n, Vector2(0.6f, 0.8f), 1e-6f);
    // normalize() has no special case for a zero vector and the result is not finite, so a caller
    // must rule out zero length first. setLength() differs here: it leaves zero as it is.
    Vector2 zero;
    zero.normalize();
    EXPECT_FALSE(std::isfinite(zero.x));
}

TEST(MathVector2, SetLength)
{
    struct Case
    {
        Vector2 start;
        float length;
        Vector2 expected;
    };
    // Zero has no direction and stays zero whatever length is asked for, and a requested length of
    // 0 gives zero. The square of 1e-20 is about 1e-40, below the normal float range, yet that
    // vector must still count as nonzero and reach length 2.
    const Case cases[] = {
        {Vector2(0.0f, 0.0f), 3.0f, Vector2(0.0f, 0.0f)},   {Vector2(3.0f, 4.0f), 10.0f, Vector2(6.0f, 8.0f)},
        {Vector2(0.0f, -2.0f), 1.0f, Vector2(0.0f, -1.0f)}, {Vector2(3.0f, 4.0f), 0.0f, Vector2(0.0f, 0.0f)},
        {Vector2(1e-20f, 0.0f), 2.0f, Vector2(2.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        Vector2 v = c.start;
        v.setLength(c.length);
        expectNear(v, c.expected, 1e-5f);
    }
}

TEST(MathVector2, RotateAndTransform)
{
    Vector2 right(1.0f, 0.0f);
    // The angle is in degrees. The y axis points down, so a positive turn takes right to up, which
    // is negative y.
    right.rotate(90.0f);
    expectNear(right, Vector2(0.0f, -1.0f)); // upwards on the screen

    Vector2 back(0.0f, -1.0f);
    back.rotate(-90.0f);
    expectNear(back, Vector2(1.0f, 0.0f));

    Vector2 diag(1.0f, 0.0f);
    diag.rotate(45.0f);
    expectNear(diag, Vector2(std::sqrt(0.5f), -std::sqrt(0.5f)));

    // With the point as a row vector, (0, 1) picks out row 1 of the rotation, (sin, cos), which is
    // (1, 0) at 90 degrees. This is the same sense of turning as rotate().
    expectNear(Vector2(0.0f, 1.0f).transform(Matrix3::rotation(90.0f)), Vector2(1.0f, 0.0f));

    // The values are chosen so that each used element shows in the result: x is 1*2 + 2*3 + 10 =
    // 18 and y is 2 + 20 = 22. Exchanging m[0][1] and m[1][0] would give different numbers.
    Matrix3 m = Matrix3::identity();
    m.m[0][0] = 2.0f;  // x scaled
    m.m[1][0] = 3.0f;  // y feeds x
    m.m[2][0] = 10.0f; // translation
    m.m[2][1] = 20.0f;
    m.m[2][2] = 99.0f; // not used by a 2-D point
    EXPECT_EQ(Vector2(1.0f, 2.0f).transform(m), Vector2(1.0f * 2.0f + 2.0f * 3.0f + 10.0f, 2.0f + 20.0f));
}

// ------------------------------------------------------------------------------------------------
// Matrix3

TEST(MathMatrix3, IdentityRotationAndRows)
{
    const Matrix3 id = Matrix3::identity();
    EXPECT_EQ(id.row(0), (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(id.row(1), (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(id.translationRow(), (std::array<float, 3>{0.0f, 0.0f, 1.0f}));

    const Matrix3 r = Matrix3::rotation(30.0f);
    // The factor is pi / 180 as a float, turning degrees into radians.
    const float c = std::cos(30.0f * 0.017453292f);
    const float s = std::sin(30.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(r.m[0][0], c);
    // The minus sign sits above the diagonal because points are multiplied from the left as rows.
    // Moving it below would turn everything the other way.
    EXPECT_FLOAT_EQ(r.m[0][1], -s);
    EXPECT_FLOAT_EQ(r.m[1][0], s);
    EXPECT_FLOAT_EQ(r.m[1][1], c);
    EXPECT_EQ(r.translationRow(), (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(r.m[0][2], 0.0f);
    EXPECT_EQ(r.m[1][2], 0.0f);
}

// ------------------------------------------------------------------------------------------------
// Vector3

TEST(MathVector3, ApproximateNormalizeKeepsDirection)
{
    // The inputs range from about 0.001 to several hundred in length, since an approximated root
    // can err differently at each size.
    const Vector3 cases[] = {
        Vector3(1.0f, 0.0f, 0.0f),       Vector3(3.0f, 4.0f, 0.0f),     Vector3(0.0f, 0.0f, -0.001f),
        Vector3(100.0f, 200.0f, 300.0f), Vector3(1e-3f, 2e-3f, -5e-3f), Vector3(-7.0f, 0.5f, 12.0f),
    };
    for (const Vector3& start : cases)
    {
        Vector3 v = start;
        v.normalize();
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // The length may be off by up to 0.7 percent, so code that needs an exact unit vector
        // cannot rely on this method.
        EXPECT_NEAR(length, 1.0f, 0.007f);
        const float exact = std::sqrt(start.x * start.x + start.y * start.y + start.z * start.z);
        const float k = length / exact; // the same factor on every component
        // Only the length may be inexact. If (3, 4, 0) came out with length 0.998, k would be
        // 0.1996 and the components must be 0.5988 and 0.7984, still in the ratio 3 to 4.
        expectNear(v, Vector3(start.x * k, start.y * k, start.z * k), 1e-5f);
    }
}

TEST(MathVector3, SetLength)
{
    // As in two dimensions, a zero vector is kept instead of being divided by its length.
    Vector3 zero;
    zero.setLength(5.0f);
    EXPECT_EQ(zero, Vector3(0.0f, 0.0f, 0.0f));

    Vector3 v(3.0f, 4.0f, 0.0f);
    v.setLength(10.0f);
    // The tolerance grows with the requested length: 1e-3 on a length of 10 is one part in ten
    // thousand.
    expectNear(v, Vector3(6.0f, 8.0f, 0.0f), 1e-3f);

    Vector3 w(0.0f, 0.0f, -2.0f);
    w.setLength(1.0f);
    expectNear(w, Vector3(0.0f, 0.0f, -1.0f), 1e-4f);
}

TEST(MathVector3, TransformCoordUsesTranslationWithoutDivision)
{
    Matrix4 m = Matrix4::fromRows(Vector3(2.0f, 0.0f, 0.0f), Vector3(0.0f, 3.0f, 0.0f),
                                  Vector3(0.0f, 0.0f, 4.0f), Vector3(10.0f, 20.0f, 30.0f));
    m.m[0][3] = 5.0f; // a w column would change the result if it were divided by
    // With these two values w would be 1*5 + 7 = 12, and dividing by it would turn the x result of
    // 12 into 1. The expected point is simply scaled and moved: 2 + 10, 3 + 20 and 4 + 30.
    m.m[3][3] = 7.0f;
    const Vector3 p(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(p.transformCoord(m), Vector3(12.0f, 23.0f, 34.0f));
    EXPECT_EQ(m.transformPoint(p), Vector3(12.0f, 23.0f, 34.0f));
}

// ------------------------------------------------------------------------------------------------
// RectF and PointI

TEST(MathRect, ConstructionAndMeasures)
{
    EXPECT_EQ(RectF::unit(), RectF(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(RectF::fromPoints(Vector2(1.0f, 2.0f), Vector2(3.0f, 4.0f)), RectF(1.0f, 2.0f, 3.0f, 4.0f));
    // The last two arguments are a width and a height, so the right edge is 10 + 30 and the bottom
    // edge 20 + 40.
    EXPECT_EQ(RectF::fromPositionSize(PointI(10, 20), 30, 40), RectF(10.0f, 20.0f, 40.0f, 60.0f));
    // Summed as integers: 16777217 has no exact float, the sum is converted once.
    EXPECT_EQ(RectF::fromPositionSize(PointI(16777216, 0), 1, 0).right, static_cast<float>(16777217));

    const RectF r(10.0f, 20.0f, 40.0f, 60.0f);
    EXPECT_EQ(r.width(), 30.0f);
    EXPECT_EQ(r.height(), 40.0f);
    EXPECT_EQ(r.getRight(), 40.0f);
    EXPECT_EQ(r.getBottom(), 60.0f);
    // The midpoint of the edges, (10 + 40) / 2 and (20 + 60) / 2, rather than half the size.
    EXPECT_EQ(r.center(), Vector2(25.0f, 40.0f));
    EXPECT_EQ(r.leftTop(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(r.rightBottom(), Vector2(40.0f, 60.0f));
}

TEST(MathRect, ContainsIncludesLeftTopEdgesOnly)
{
    const RectF r(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        Vector2 p;
        bool inside;
    };
    // Left and top edges belong to the rectangle, right and bottom edges do not. Two rectangles
    // side by side therefore never both contain a point on their common edge.
    const Case cases[] = {
        {Vector2(0.0f, 0.0f), true},    {Vector2(9.9f, 9.9f), true},    {Vector2(5.0f, 5.0f), true},
        {Vector2(10.0f, 5.0f), false},  {Vector2(5.0f, 10.0f), false},  {Vector2(-0.01f, 5.0f), false},
        {Vector2(5.0f, -0.01f), false}, {Vector2(10.0f, 10.0f), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
}

TEST(MathRect, IntersectsCountsTouchingEdges)
{
    const RectF r(0.0f, 0.0f, 10.0f, 10.0f);
    struct Case
    {
        RectF other;
        bool hit;
    };
    // Unlike contains(), this test counts all the edges, so two rectangles can intersect without
    // any point that both contain. A gap on one axis is enough to separate them, however much they
    // overlap on the other.
    const Case cases[] = {
        {RectF(10.0f, 0.0f, 20.0f, 10.0f), true},    // shared edge
        {RectF(10.5f, 0.0f, 20.0f, 10.0f), false},   // gap on x
        {RectF(0.0f, 10.5f, 10.0f, 20.0f), false},   // gap on y
        {RectF(10.0f, 10.0f, 20.0f, 20.0f), true},   // shared corner
        {RectF(2.0f, 2.0f, 3.0f, 3.0f), true},       // inside
        {RectF(-5.0f, -5.0f, 15.0f, 15.0f), true},   // around
        {RectF(5.0f, 20.0f, 6.0f, 30.0f), false},    // overlapping on x only
        {RectF(-10.0f, -10.0f, -0.1f, 5.0f), false}, // left of it
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(r.intersects(c.other), c.hit) << (&c - cases);
        // The answer must not depend on which rectangle is asked. The index in the message
        // identifies the failing row.
        EXPECT_EQ(c.other.intersects(r), c.hit) << (&c - cases);
    }
}

TEST(MathRect, Translate)
{
    RectF r(1.0f, 2.0f, 3.0f, 4.0f);
    // Both corners move by the same offset, so the size stays 2 by 2.
    r.translate(Vector2(10.0f, -1.0f));
    EXPECT_EQ(r, RectF(11.0f, 1.0f, 13.0f, 3.0f));
}

TEST(MathRect, PointOnPerimeterGoesClockwiseFromLeftTop)
{
    const RectF r(0.0f, 0.0f, 10.0f, 20.0f); // perimeter 60
    struct Case
    {
        float distance;
        Vector2 expected;
    };
    // The top edge covers distances 0 to 10, the right 10 to 30, the bottom 30 to 40 and the left
    // 40 to 60. Distance 35 is therefore 5 back along the bottom, at x = 5, and 55 is 15 up the
    // left side, at y = 5. Longer distances wrap: 145 less two rounds of 60 is 25.
    const Case cases[] = {
        {0.0f, Vector2(0.0f, 0.0f)},    {4.0f, Vector2(4.0f, 0.0f)},    {10.0f, Vector2(10.0f, 0.0f)},
        {25.0f, Vector2(10.0f, 15.0f)}, {30.0f, Vector2(10.0f, 20.0f)}, {35.0f, Vector2(5.0f, 20.0f)},
        {40.0f, Vector2(0.0f, 20.0f)},  {55.0f, Vector2(0.0f, 5.0f)},   {60.0f, Vector2(0.0f, 0.0f)},
        {65.0f, Vector2(5.0f, 0.0f)},   {120.0f, Vector2(0.0f, 0.0f)},  {145.0f, Vector2(10.0f, 15.0f)},
        {-5.0f, Vector2(-5.0f, 0.0f)}, // a negative distance is not reduced
    };
    for (const Case& c : cases)
    {
        expectNear(r.pointOnPerimeter(c.distance), c.expected, 1e-4f);
    }

    // A rectangle of the same size away from the origin shows that the walk starts at its own
    // corner: 110 - 5 = 105 on the bottom edge at y = 70.
    const RectF offset(100.0f, 50.0f, 110.0f, 70.0f);
    expectNear(offset.pointOnPerimeter(35.0f), Vector2(105.0f, 70.0f));
}

TEST(MathPoint, ZeroSetAndTruncation)
{
    EXPECT_EQ(PointI::zero(), PointI(0, 0));
    PointI p;
    p.set(3, -4);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);

    struct Case
    {
        Vector2 v;
        PointI expected;
    };
    // Conversion cuts off the fraction toward zero, so -1.9 becomes -1, where rounding down would
    // give -2. Points on either side of zero thus move in opposite directions.
    const Case cases[] = {
        {Vector2(1.9f, 2.1f), PointI(1, 2)},
        {Vector2(-1.9f, -0.5f), PointI(-1, 0)},
        {Vector2(1000.0f, -1000.0f), PointI(1000, -1000)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PointI::fromVector2(c.v), c.expected);
    }
}

// ------------------------------------------------------------------------------------------------
// DXColor

TEST(MathColor, DefaultIsTransparentBlack)
{
    EXPECT_EQ(DXColor(), DXColor(0.0f, 0.0f, 0.0f, 0.0f));
    // Alpha is zero as well, so an unset colour is invisible and not opaque black.
    EXPECT_EQ(DXColor().toARGB(), 0u);
}

TEST(MathColor, ToArgbClampsAndRounds)
{
    struct Case
    {
        DXColor color;
        std::uint32_t argb;
    };
    // A NaN compares false with both limits, so an ordinary clamp can let it through. The last
    // case requires such a channel to come out as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The packed value holds alpha, red, green and blue from the highest byte down. In the mixed
    // case red 2.0 clamps to FF, green -1.0 to 00, blue 0.5 gives 127.5 and rounds to 80 hex, and
    // alpha 1.5 clamps to FF.
    const Case cases[] = {
        {DXColor(1.0f, 1.0f, 1.0f, 1.0f), 0xFFFFFFFFu},
        {DXColor(0.0f, 0.0f, 0.0f, 1.0f), 0xFF000000u},
        {DXColor(1.0f, 0.0f, 0.0f, 0.0f), 0x00FF0000u},
        {DXColor(0.0f, 1.0f, 0.0f, 0.0f), 0x0000FF00u},
        {DXColor(0.0f, 0.0f, 1.0f, 0.0f), 0x000000FFu},
        {DXColor(2.0f, -1.0f, 0.5f, 1.5f), 0xFFFF0080u}, // clamped; 127.5 rounds up
        {DXColor(0.499f / 255.0f, 0.501f / 255.0f, 0.0f, 0.0f), 0x00000100u},
        {DXColor(nan, 0.0f, 0.0f, 1.0f), 0xFF000000u},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.color.toARGB(), c.argb) << std::hex << c.argb;
    }
}

TEST(MathColor, ToArgbRoundsHalfAwayFromZeroAtEveryStep)
{
    // Every channel value on a fine grid, and the floats either side of each half step, round as lround.
    const auto expected = [](float value)
    { return std::uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    std::vector<float> values;
    for (int i = 0; i <= 100000; ++i)
        values.push_back(float(i) / 100000.0f);
    for (int step = 0; step < 255; ++step)
    {
        // The input at which the scaled value lies halfway between two bytes, for step 0 about 0.5
        // / 255. A conversion that rounds differently would show first at this float or its
        // neighbours.
        const float half = (float(step) + 0.5f) / 255.0f;
        values.push_back(std::nextafter(half, 0.0f));
        values.push_back(half);
        values.push_back(std::nextafter(half, 1.0f));
    }
    for (const float value : values)
    {
        const std::uint32_t argb = DXColor(value, 0.0f, 0.0f, 0.0f).toARGB();
        // Red occupies bits 16 to 23. The assertion stops at the first mismatch, as over 100000
        // values could otherwise each print a failure.
        ASSERT_EQ((argb >> 16) & 0xFF, expected(value)) << value;
    }
}

TEST(MathColor, ToArgbPutsEachChannelInItsByte)
{
    // The channels are converted together: each must land in its own byte and leave the others alone,
    // with a different value beside it in every other channel.
    struct Case
    {
        int channel; // 0 red, 1 green, 2 blue, 3 alpha
        int shift;
    };
    // The rows must stay in channel order, because the loop below also uses cases[i] to look up
    // the shift of channel i.
    const Case cases[] = {{0, 16}, {1, 8}, {2, 0}, {3, 24}};
    // These give the bytes 64, 191 and, after clamping 1.5, 255. The one out-of-range value checks
    // that clamping one channel does not spill into another.
    const float others[] = {0.25f, 0.75f, 1.5f};
    for (const Case& c : cases)
    {
        for (int step = 0; step <= 255; ++step)
        {
            float channels[4];
            std::uint32_t expected = 0;
            int other = 0;
            for (int i = 0; i < 4; ++i)
            {
                // The channel under test takes the current step and the rest take the fixed values
                // in turn. For green at step 16 the colour is (0.25, 16/255, 0.75, 1.5), which
                // packs to FF4010BF.
                channels[i] = i == c.channel ? float(step) / 255.0f : others[other++];
                const std::uint32_t byte = std::uint32_t(std::lround(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f));
                expected |= byte << cases[i].shift;
            }
            const DXColor color(channels[0], channels[1], channels[2], channels[3]);
            ASSERT_EQ(color.toARGB(), expected) << std::hex << expected << " channel " << c.channel;
        }
    }
}

TEST(MathColor, FromArgbDividesEachChannel)
{
    // The bytes are 80, FF, 40 and 00 hex for alpha, red, green and blue, so alpha is 128 / 255
    // and green 64 / 255.
    const DXColor c = DXColor::fromARGB(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);

    for (std::uint32_t v = 0; v < 256; ++v)
    {
        // Multiplying by an odd number modulo 256 only reorders the byte values, so each channel
        // goes through all 256 of them while the four usually differ. For v = 2 the colour is
        // 02FD0E1A. Each must survive the way to floats and back unchanged.
        const std::uint32_t argb =
            (v << 24) | ((255 - v) << 16) | (((v * 7) & 0xFF) << 8) | ((v * 13) & 0xFF);
        EXPECT_EQ(DXColor::fromARGB(argb).toARGB(), argb) << std::hex << argb;
    }
}

// ------------------------------------------------------------------------------------------------
// Matrix4

TEST(MathMatrix4, MultiplyWithIdentityReturnsTheOtherOperand)
{
    const Matrix4 a = numbered(1.0f);
    // The identity is tried on both sides, since a product that mixed up rows and columns might
    // still pass on one of them.
    EXPECT_TRUE(sameMatrix(Matrix4::multiply(a, Matrix4::identity()), a));
    EXPECT_TRUE(sameMatrix(Matrix4::multiply(Matrix4::identity(), a), a));
}

TEST(MathMatrix4, MultiplyAppliesFirstOperandFirst)
{
    const Matrix4 move = Matrix4::translation(Vector3(1.0f, 2.0f, 3.0f));
    const Matrix4 grow = Matrix4::scaling(Vector3(2.0f, 3.0f, 4.0f));
    const Vector3 p(1.0f, 1.0f, 1.0f);
    // Moving first gives (1 + 1) * 2 = 4 on x, while growing first gives 1 * 2 + 1 = 3. The two
    // orders differ on every axis, so exchanged operands cannot go unnoticed.
    EXPECT_EQ(Matrix4::multiply(move, grow).transformPoint(p), Vector3(4.0f, 9.0f, 16.0f));
    EXPECT_EQ(Matrix4::multiply(grow, move).transformPoint(p), Vector3(3.0f, 5.0f, 7.0f));

    // One element worked by hand: row 0 of a times column 1 of b.
    const Matrix4 a = numbered(0.0f);
    const Matrix4 b = numbered(100.0f);
    // The sum is 0 + 105 + 218 + 339 = 662. It ties the result to the definition of the product
    // and not just to other methods of the class.
    const float expected = 0.0f * 101.0f + 1.0f * 105.0f + 2.0f * 109.0f + 3.0f * 113.0f;
    EXPECT_EQ(Matrix4::multiply(a, b).m[0][1], expected);
}

TEST(MathMatrix4, MultiplyInPlaceWritesSecondTimesFirstIntoSecond)
{
    const Matrix4 a = numbered(1.0f);
    // A separate copy is kept because b is overwritten and both products are needed afterwards for
    // comparison.
    const Matrix4 original = numbered(-7.0f);
    Matrix4 b = original;
    Matrix4::multiplyInPlace(a, b);
    EXPECT_TRUE(sameMatrix(b, Matrix4::multiply(original, a)));
    EXPECT_FALSE(sameMatrix(b, Matrix4::multiply(a, original)));
    EXPECT_TRUE(sameMatrix(a, numbered(1.0f))) << "the first operand is left alone";

    Matrix4 self = numbered(1.0f);
    // When both arguments are one object, writing results straight into it would change elements
    // that later sums still have to read. The product must come out as if the inputs had been
    // copied first.
    Matrix4::multiplyInPlace(self, self);
    EXPECT_TRUE(sameMatrix(self, Matrix4::multiply(a, a))) << "both operands the same matrix";
}

TEST(MathMatrix4, TranslationScalingAndFromRows)
{
    const Matrix4 t = Matrix4::translation(Vector3(5.0f, 6.0f, 7.0f));
    Matrix4 expected = Matrix4::identity();
    // Translation occupies the first three columns of the last row, where a row vector's implied
    // fourth component of 1 picks it up.
    expected.m[3][0] = 5.0f;
    expected.m[3][1] = 6.0f;
    expected.m[3][2] = 7.0f;
    EXPECT_TRUE(sameMatrix(t, expected));

    const Matrix4 s = Matrix4::scaling(Vector3(2.0f, 3.0f, 4.0f));
    // Starts from a default matrix instead of the identity, so the comparison also requires the
    // elements not set here to be zero in both.
    expected = Matrix4();
    expected.m[0][0] = 2.0f;
    expected.m[1][1] = 3.0f;
    expected.m[2][2] = 4.0f;
    expected.m[3][3] = 1.0f;
    EXPECT_TRUE(sameMatrix(s, expected));

    const Matrix4 r = Matrix4::fromRows(Vector3(1.0f, 2.0f, 3.0f), Vector3(4.0f, 5.0f, 6.0f),
                                        Vector3(7.0f, 8.0f, 9.0f), Vector3(10.0f, 11.0f, 12.0f));
    // fromRows takes only three columns and fills the fourth with 0, 0, 0, 1, which keeps the
    // matrix affine.
    const float rows[4][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 1}};
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ(r.m[i][j], rows[i][j]);
        }
    }
}

TEST(MathMatrix4, RotationAxisTurnsCounterClockwiseSeenFromTheTip)
{
    // A quarter turn in radians, unlike the degrees taken by Matrix3::rotation.
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    struct Case
    {
        Vector3 axis;
        Vector3 from;
        Vector3 to;
    };
    // About z, x goes to y; about x, y goes to z; about y, z goes to x. Reversing the axis
    // reverses the turn, and a point on the axis stays put at whatever distance.
    const Case cases[] = {
        {Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f)},
        {Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f)},
        {Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f)},
        {Vector3(0.0f, 0.0f, -1.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f)},
        {Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 0.0f, 5.0f), Vector3(0.0f, 0.0f, 5.0f)}, // on the axis
    };
    for (const Case& c : cases)
    {
        const Matrix4 r = Matrix4::rotationAxis(c.axis, quarter);
        expectNear(r.transformPoint(c.from), c.to);
        // A pure rotation must leave the last row and column as in the identity, so that it can be
        // combined with translations.
        EXPECT_EQ(r.m[3][3], 1.0f);
        EXPECT_EQ(r.m[0][3], 0.0f);
        EXPECT_EQ(r.m[3][0], 0.0f);
    }

    // Axis (1, 1, 1) normalised, a third of a turn: the coordinate axes cycle.
    const float k = 1.0f / std::sqrt(3.0f);
    // The axis is scaled to unit length before the call, and x must land on y. With three equal
    // components, a wrong term in any off-diagonal element would disturb this cycle.
    const Matrix4 cycle = Matrix4::rotationAxis(Vector3(k, k, k), 2.0f * std::numbers::pi_v<float> / 3.0f);
    expectNear(cycle.transformPoint(Vector3(1.0f, 0.0f, 0.0f)), Vector3(0.0f, 1.0f, 0.0f));
}

TEST(MathMatrix4, InverseAffineUndoesTheMatrix)
{
    struct Case
    {
        const char* name;
        Matrix4 matrix;
    };
    const float thirty = 30.0f * 0.017453292f;
    const Matrix4 turnAndMove = Matrix4::multiply(Matrix4::rotationAxis(Vector3(0.0f, 0.0f, 1.0f), thirty),
                                                  Matrix4::translation(Vector3(5.0f, 0.0f, 0.0f)));
    // The scale comes first, then the turn, then the move. The uneven scale makes a simple
    // transpose of the 3 by 3 part useless as an inverse.
    const Matrix4 scaleTurnMove =
        Matrix4::multiply(Matrix4::multiply(Matrix4::scaling(Vector3(2.0f, 0.5f, 3.0f)),
                                            Matrix4::rotationAxis(Vector3(0.6f, 0.0f, 0.8f), 1.1f)),
                          Matrix4::translation(Vector3(-3.0f, 4.0f, 12.0f)));
    // The rows are neither perpendicular nor of equal length, so this needs the general inverse.
    // The determinant of the 3 by 3 part is 1 + 24 = 25, well away from zero.
    Matrix4 sheared = Matrix4::fromRows(Vector3(1.0f, 2.0f, 0.0f), Vector3(0.0f, 1.0f, 3.0f),
                                        Vector3(4.0f, 0.0f, 1.0f), Vector3(7.0f, -8.0f, 9.0f));
    const Case cases[] = {
        {"identity", Matrix4::identity()},
        {"turnAndMove", turnAndMove},
        {"scaleTurnMove", scaleTurnMove},
        {"sheared", sheared},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The inverse replaces the object's contents, so the work is done on a copy and the
        // original stays available for both products.
        Matrix4 inverse = c.matrix;
        inverse.inverseAffine();
        expectNear(Matrix4::multiply(inverse, c.matrix), Matrix4::identity(), 1e-5f);
        expectNear(Matrix4::multiply(c.matrix, inverse), Matrix4::identity(), 1e-5f);
    }
}

TEST(MathMatrix4, InverseAffineResetsLastColumn)
{
    Matrix4 m = Matrix4::translation(Vector3(1.0f, 2.0f, 3.0f));
    // Fills the last column with values an affine matrix would not have. They are neither used nor
    // kept: the result gets 0, 0, 0, 1 there.
    m.m[0][3] = 9.0f;
    m.m[1][3] = 8.0f;
    m.m[2][3] = 7.0f;
    m.m[3][3] = 6.0f;
    m.inverseAffine();
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[1][3], 0.0f);
    EXPECT_EQ(m.m[2][3], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    // The original moves by (1, 2, 3), so its inverse must bring that point back to the origin
    // exactly.
    EXPECT_EQ(m.transformPoint(Vector3(1.0f, 2.0f, 3.0f)), Vector3(0.0f, 0.0f, 0.0f));
}

TEST(MathMatrix4, RowLengthsAndScale)
{
    Matrix4 m = Matrix4::fromRows(Vector3(3.0f, 4.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f),
                                  Vector3(0.0f, 0.0f, 2.0f), Vector3(5.0f, 6.0f, 7.0f));
    // Each of the first three rows is stretched to its own length: (3, 4, 0) has length 5 and
    // doubles to (6, 8, 0), and the third row shrinks from 2 to 0.5.
    m.setRowLengths(Vector3(10.0f, 4.0f, 0.5f));
    expectNear(Vector3(m.m[0][0], m.m[0][1], m.m[0][2]), Vector3(6.0f, 8.0f, 0.0f), 1e-3f);
    EXPECT_EQ(Vector3(m.m[1][0], m.m[1][1], m.m[1][2]), Vector3(0.0f, 0.0f, 0.0f)) << "a zero row stays zero";
    expectNear(Vector3(m.m[2][0], m.m[2][1], m.m[2][2]), Vector3(0.0f, 0.0f, 0.5f), 1e-4f);
    EXPECT_EQ(Vector3(m.m[3][0], m.m[3][1], m.m[3][2]), Vector3(5.0f, 6.0f, 7.0f)) << "translation untouched";

    // The scale is read back from the row lengths. The second one reports 0, not the 4 asked for,
    // because a zero row has no direction to stretch along.
    expectNear(m.getScale(), Vector3(10.0f, 0.0f, 0.5f), 1e-3f);
    expectNear(Matrix4::scaling(Vector3(2.0f, 3.0f, 4.0f)).getScale(), Vector3(2.0f, 3.0f, 4.0f), 1e-3f);
    // Rotating after scaling keeps the length of each row, so the scale can still be recovered. In
    // the other order the scale would act on the columns and the row lengths would mix the
    // factors.
    const Matrix4 turned = Matrix4::multiply(Matrix4::scaling(Vector3(2.0f, 3.0f, 4.0f)),
                                             Matrix4::rotationAxis(Vector3(0.0f, 1.0f, 0.0f), 0.7f));
    expectNear(turned.getScale(), Vector3(2.0f, 3.0f, 4.0f), 1e-3f);
}

TEST(MathMatrix4, ElementWiseOperators)
{
    Matrix4 m = numbered(1.0f);
    m *= 2.0f;
    Matrix4 sum = numbered(0.0f);
    sum += m;
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            // Position of the element counted along the rows. For n = 5 the doubled matrix holds 2
            // * 6 = 12 and the sum 5 + 12 = 17.
            const float n = static_cast<float>(i * 4 + j);
            EXPECT_EQ(m.m[i][j], 2.0f * (1.0f + n));
            EXPECT_EQ(sum.m[i][j], n + 2.0f * (1.0f + n));
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Fast square roots

TEST(MathFast, InvSqrtListedValues)
{
    // The tolerances are written as the expected value times 1e-4, which makes them relative
    // errors.
    EXPECT_NEAR(fastInvSqrt(4.0f), 0.5f, 0.5f * 1e-4f);
    const float tenth = fastInvSqrt(0.01f);
    EXPECT_GT(tenth, 0.0f); // the sign of the first estimate is dropped
    EXPECT_NEAR(tenth, 10.0f, 10.0f * 1e-4f);
    EXPECT_NEAR(fastSqrt(9.0f), 3.0f, 3.0f * 1e-4f);
    // Zero must come out as exactly 0, though its inverse root has no finite value.
    EXPECT_EQ(fastSqrt(0.0f), 0.0f);
}

TEST(MathFast, InvSqrtIsCloseAndPositiveOverWideRange)
{
    // Multiplying by 1.37 spreads about 95 samples evenly over thirteen powers of ten. The factor
    // is no power of two, so the samples fall at varying places between neighbouring powers of
    // two.
    for (float x = 1e-6f; x < 1e7f; x *= 1.37f)
    {
        const float exact = 1.0f / std::sqrt(x);
        const float fast = fastInvSqrt(x);
        EXPECT_GT(fast, 0.0f) << x;
        // Comparing the ratio with 1 bounds the relative error, which a fixed tolerance could not
        // do for results running from about 1000 down to below 0.001.
        EXPECT_NEAR(fast / exact, 1.0f, 1e-4f) << x;
        EXPECT_NEAR(fastSqrt(x) / std::sqrt(x), 1.0f, 1e-4f) << x;
    }
}

} // namespace
