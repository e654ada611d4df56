// The bundle's shader files: each pair links, exposes what the map's draw calls set,
// and puts vertices where the map's own view conversion puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gl/Context.h"
#include "platform/gl/GLES2.h"
#include "platform/gl/Shader.h"

namespace {

using namespace pellox::gl;

// A file that cannot be opened, or an unset PELLOX_BUNDLE, gives an empty or failed read and so
// "", which then shows up as a shader that does not compile.
std::string bundleFile(const std::string& name) {
    const char* bundle = std::getenv("PELLOX_BUNDLE");
    std::ifstream in(std::string(bundle ? bundle : "") + "/" + name + ".glsl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program is 0 unless both stages compiled and linked; the log joins the messages of every
// step that ran.
struct Linked {
    GLuint program = 0;
    std::string log;
};

// Both stages are compiled even when the first fails, so the log covers both. The shaders can be
// deleted straight after linking: GL keeps an attached shader until its program lets go of it, and
// ignores the name 0. The caller deletes the program.
Linked link(const std::string& vertexSource, const std::string& fragmentSource) {
    const ShaderBuild vs = compileShader(GL_VERTEX_SHADER, vertexSource);
    const ShaderBuild fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    Linked out;
    out.log = vs.log + fs.log;
    if (vs.ok() && fs.ok()) {
        const ShaderBuild p = linkProgram(vs.name, fs.name);
        out.program = p.name;
        out.log += p.log;
    }
    glDeleteShader(vs.name);
    glDeleteShader(fs.name);
    return out;
}

Linked linkFromBundle(const std::string& stem) { return link(bundleFile(stem + "Vertex"), bundleFile(stem + "Fragment")); }

// Side of the square target in pixels. Being even, it puts the view's centre on a pixel corner,
// with 100 pixels to either side.
constexpr int kSize = 200;

// Gives each test a current context, an offscreen colour target and a white texture. A failed
// assertion in SetUp skips the test's body.
struct ShaderFixture : ::testing::Test {
    std::unique_ptr<Context> context;
    GLuint framebuffer = 0, renderbuffer = 0, texture = 0;

    void SetUp() override {
        std::string error;
        context = Context::create(&error);
        ASSERT_NE(context, nullptr) << error;
        // Has to come before the first GL call, which acts on the current context.
        ASSERT_TRUE(Context::setCurrentContext(context.get()));
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kSize, kSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        glViewport(0, 0, kSize, kSize);
        // A single white texel: whatever texture coordinates a quad has, it samples full white. It
        // stays bound for the whole test.
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // The default minifying filter wants mipmaps; without this the texture would be incomplete
        // and sample as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    // The objects go while their context is still current; the context itself is destroyed later,
    // with the fixture.
    void TearDown() override {
        glDeleteTextures(1, &texture);
        glDeleteRenderbuffers(1, &renderbuffer);
        glDeleteFramebuffers(1, &framebuffer);
        Context::setCurrentContext(nullptr);
    }

    // Centroid of the lit pixels in view pixels (centred, y up); false when none is lit.
    bool litCentre(double* x, double* y, int* rows = nullptr) {
        std::vector<uint8_t> px(kSize * kSize * 4);
        // Rows arrive bottom first, so j already grows upwards and y needs no flip.
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        double sx = 0, sy = 0;
        int n = 0, litRows = 0;
        for (int j = 0; j < kSize; ++j) {
            bool rowLit = false;
            // Only the red byte decides whether a pixel is lit. Pixels count at their centres:
            // columns 127 to 129 average 128.5, which is 28.5 in view pixels.
            for (int i = 0; i < kSize; ++i)
                if (px[(j * kSize + i) * 4] > 128) sx += i + 0.5, sy += j + 0.5, ++n, rowLit = true;
            litRows += rowLit;
        }
        if (rows) *rows = litRows;
        if (n == 0) return false;
        *x = sx / n - kSize / 2.0;
        *y = sy / n - kSize / 2.0;
        return true;
    }
};

// Centre in whole map units, scale in map units per pixel, angle in radians, headUp in pixels that
// the picture moves down.
struct View {
    int32_t lon, lat;
    float lonPerPixel, latPerPixel, angle, headUp;
};

// Serves every program here: GL silently ignores a uniform whose location is -1. It leaves the
// program in use and fLineWidth at 1, so a test wanting another width sets it afterwards.
void loadView(GLuint program, const View& v) {
    glUseProgram(program);
    // Scales view pixels to clip space about the centre: 100 pixels times 2 / 200 gives 1, the
    // edge.
    const float projection[16] = {2.0f / kSize, 0, 0, 0, 0, 2.0f / kSize, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(glGetUniformLocation(program, "Projection"), 1, GL_FALSE, projection);
    // The centre goes over as integers, because floats just below 2^30 are 64 apart.
    glUniform1i(glGetUniformLocation(program, "vMapcenPointx"), v.lon);
    glUniform1i(glGetUniformLocation(program, "vMapcenPointy"), v.lat);
    glUniform1f(glGetUniformLocation(program, "fLon_100M"), v.lonPerPixel);
    glUniform1f(glGetUniformLocation(program, "fLat_100M"), v.latPerPixel);
    glUniform1f(glGetUniformLocation(program, "fAngle"), v.angle);
    glUniform1f(glGetUniformLocation(program, "fSinMapAngle"), std::sin(v.angle));
    glUniform1f(glGetUniformLocation(program, "fCosMapAngle"), std::cos(v.angle));
    glUniform1f(glGetUniformLocation(program, "fHeadUpViewHeight"), v.headUp);
    glUniform1f(glGetUniformLocation(program, "fLineWidth"), 1.0f);
}

// The map's conversion of a position to view pixels, from a position already in floats.
void expectedPoint(const View& v, float lon, float lat, double* x, double* y) {
    // The difference is taken in doubles, so the only rounding is the one already in lon and lat.
    // For 300 units east of 1072721447 the float is 1072721728, so e is 281 / 10 = 28.1 pixels and
    // not 30.
    const double e = (static_cast<double>(lon) - v.lon) / v.lonPerPixel;
    const double f = (static_cast<double>(lat) - v.lat) / v.latPerPixel;
    *x = e * std::cos(v.angle) - f * std::sin(v.angle);
    *y = e * std::sin(v.angle) + f * std::cos(v.angle) - v.headUp;
}

// One quad: four corners at the position, offsets of a 3 × 3 square around (ox, oy).
void drawQuad(GLuint program, float lon, float lat, float ox, float oy) {
    const float pos[12] = {lon, lat, 0, lon, lat, 0, lon, lat, 0, lon, lat, 0};
    const float off[12] = {ox - 1.5f, oy + 1.5f, 0, ox + 1.5f, oy + 1.5f, 0, ox - 1.5f, oy - 1.5f, 0, ox + 1.5f, oy - 1.5f, 0};
    const float tex[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    // The two triangles wind in opposite directions, so the quad is whole only while face culling
    // is off, as it is by default.
    const GLushort index[6] = {0, 1, 2, 1, 2, 3};
    const GLint p = glGetAttribLocation(program, "Position"), o = glGetAttribLocation(program, "Offset"),
                t = glGetAttribLocation(program, "SourceColor");
    glEnableVertexAttribArray(p);
    glEnableVertexAttribArray(o);
    glEnableVertexAttribArray(t);
    // These are client-side arrays, with no buffer bound: GL reads the locals during
    // glDrawElements. Disabling the attributes afterwards keeps later draws from reading arrays
    // that are gone.
    glVertexAttribPointer(p, 3, GL_FLOAT, GL_FALSE, 0, pos);
    glVertexAttribPointer(o, 3, GL_FLOAT, GL_FALSE, 0, off);
    glVertexAttribPointer(t, 2, GL_FLOAT, GL_FALSE, 0, tex);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, index);
    glDisableVertexAttribArray(p);
    glDisableVertexAttribArray(o);
    glDisableVertexAttribArray(t);
}

TEST_F(ShaderFixture, ShippedProgramsLinkWithWhatTheirCallersSet) {
    struct Row {
        const char* stem;
        std::vector<const char*> attributes, uniforms;
    };
    // Needed by all four programs. The linker may drop a uniform that has no effect, so a location
    // of 0 or more also shows that the shader uses it.
    const std::vector<const char*> view = {"Projection", "vMapcenPointx", "vMapcenPointy", "fLon_100M", "fLat_100M",
                                           "fSinMapAngle", "fCosMapAngle", "fHeadUpViewHeight"};
    const Row rows[] = {
        {"Point", {"Position", "Offset", "SourceColor"}, {"elementColor", "iType", "IsRollUFO", "fUFOAngle", "fLineWidth"}},
        {"Polygon", {"Position", "Offset"}, {"elementColor"}},
        {"Polyline", {"Position", "Offset"}, {"elementColor", "fLineWidth"}},
        {"LineTexture", {"Position", "Offset", "SourceColor"}, {"fLineWidth"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stem);
        const Linked l = linkFromBundle(r.stem);
        ASSERT_NE(l.program, 0u) << l.log;
        for (const char* a : r.attributes) EXPECT_GE(glGetAttribLocation(l.program, a), 0) << a;
        for (const char* u : r.uniforms) EXPECT_GE(glGetUniformLocation(l.program, u), 0) << u;
        for (const char* u : view) EXPECT_GE(glGetUniformLocation(l.program, u), 0) << u;
        EXPECT_EQ(glGetUniformLocation(l.program, "Modelview"), -1);  // nothing may depend on it
        glDeleteProgram(l.program);
    }
}

TEST_F(ShaderFixture, BrokenSourcesFailWithTheDriversLog) {
    // A shipped fragment shader, so that the failure comes from the vertex source, which lacks a
    // semicolon.
    const std::string fragment = bundleFile("PolygonFragment");
    const Linked bad = link("attribute vec3 Position;\nvoid main() { gl_Position = vec4(Position, 1.0) }\n", fragment);
    EXPECT_EQ(bad.program, 0u);
    EXPECT_NE(bad.log.find("error"), std::string::npos) << bad.log;
    // Compiles, but the fragment reads a varying no vertex shader writes.
    const Linked unlinked = link("attribute vec3 Position;\nvoid main() { gl_Position = vec4(Position, 1.0); }\n",
                                 "precision mediump float;\nvarying vec2 vMissing;\n"
                                 "void main() { gl_FragColor = vec4(vMissing, 0.0, 1.0); }\n");
    EXPECT_EQ(unlinked.program, 0u);
    // Just non-empty, since the wording of link errors is up to the driver.
    EXPECT_FALSE(unlinked.log.empty());
    EXPECT_FALSE(compileShader(GL_FRAGMENT_SHADER, "").ok());
}

// Draws a small quad per case and compares the centroid of its pixels with expectedPoint plus the
// shift that the case's offset should cause.
TEST_F(ShaderFixture, QuadsLandWhereTheViewConversionPutsThem) {
    const Linked l = linkFromBundle("Point");
    ASSERT_NE(l.program, 0u) << l.log;
    const GLuint prog = l.program;
    struct Case {
        const char* what;
        View view;
        // Map units from the view's centre to the quad's position.
        int32_t dLon, dLat;
        float ox, oy, ufoAngle, lineWidth;
        int type, roll;
        double shiftX, shiftY;  // expected beyond the converted position
    };
    const View plain{1072721447, 367777468, 10, 8, 0, 0};
    const View turned{1072721447, 367777468, 10, 8, static_cast<float>(std::numbers::pi / 6), 0};
    const View headUp{1072721447, 367777468, 10, 8, 0, 40};
    // Near 2^30 a float centre alone would be off by 20 units (10 pixels here).
    const View far{1073741100, 367777468, 2, 2, 0, 0};
    const View quarter{1072721447, 367777468, 10, 8, static_cast<float>(std::numbers::pi / 2), 0};
    // The last three cases tell the offsets apart. The cursor's (20, 0), turned by its own quarter
    // turn, lands at (0, 20). A road name's (10, 0) turns with the map to (0, 10) and doubles with
    // fLineWidth 2 to (0, 20). A label's (10, 0) ignores the map's turn and stays.
    const Case cases[] = {
        {"plain", plain, 300, -200, 0, 0, 0, 1, 2, 0, 0, 0},
        {"turned map", turned, 300, -200, 0, 0, 0, 1, 2, 0, 0, 0},
        {"heading-up shift", headUp, 300, -200, 0, 0, 0, 1, 2, 0, 0, 0},
        {"centre near 2^30", far, 60, 0, 0, 0, 0, 1, 2, 0, 0, 0},
        {"cursor turns its offsets", plain, 0, 0, 20, 0, static_cast<float>(std::numbers::pi / 2), 1, 2, 1, 0, 20},
        {"road names turn and stretch", quarter, 0, 0, 10, 0, 0, 2, 3, 0, 0, 20},
        {"labels stay upright", quarter, 0, 0, 10, 0, 0, 1, 2, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes first: it selects the program that the uniforms below go to, and its fLineWidth is
        // then replaced by the case's.
        loadView(prog, c.view);
        glUniform1i(glGetUniformLocation(prog, "iType"), c.type);
        glUniform1i(glGetUniformLocation(prog, "IsRollUFO"), c.roll);
        glUniform1f(glGetUniformLocation(prog, "fUFOAngle"), c.ufoAngle);
        glUniform1f(glGetUniformLocation(prog, "fLineWidth"), c.lineWidth);
        glUniform4f(glGetUniformLocation(prog, "elementColor"), 0, 0, 0, 0);
        glClearColor(0, 0, 0, 1);
        // Without it the previous case's quad would pull the centroid away.
        glClear(GL_COLOR_BUFFER_BIT);
        // Rounded once, and the same floats go to the shader and to expectedPoint, so the rounding
        // cancels out of the comparison.
        const float lon = static_cast<float>(c.view.lon + c.dLon), lat = static_cast<float>(c.view.lat + c.dLat);
        drawQuad(prog, lon, lat, c.ox, c.oy);
        double x = 0, y = 0, ex = 0, ey = 0;
        ASSERT_TRUE(litCentre(&x, &y));
        expectedPoint(c.view, lon, lat, &ex, &ey);
        // A quad three pixels wide lights three whole columns, so its centroid can be up to half a
        // pixel from the true centre.
        EXPECT_NEAR(x, ex + c.shiftX, 0.5);
        EXPECT_NEAR(y, ey + c.shiftY, 0.5);
    }
    glDeleteProgram(prog);
}

TEST_F(ShaderFixture, SolidLinesAreTheirWidthAcross) {
    const Linked l = linkFromBundle("Polyline");
    ASSERT_NE(l.program, 0u) << l.log;
    const View v{1072721447, 367777468, 10, 8, 0, 0};
    loadView(l.program, v);
    glUniform4f(glGetUniformLocation(l.program, "elementColor"), 1, 0, 0, 1);
    // After loadView, which sets 1. The offsets below are one unit to either side, so a width of
    // 10 has to place the edges 5 pixels from the middle.
    glUniform1f(glGetUniformLocation(l.program, "fLineWidth"), 10);
    // West to east through the centre: every point's direction is (0, -1).
    const float x0 = static_cast<float>(v.lon - 500), x1 = static_cast<float>(v.lon + 500), y = static_cast<float>(v.lat);
    // Two corners at each end, 500 units or about 50 pixels from the centre, so both ends are well
    // inside the target. As a float the latitude is 4 units too high, half a pixel, which the
    // tolerance on cy takes in.
    const float pos[12] = {x0, y, 0, x0, y, 0, x1, y, 0, x1, y, 0};
    const float off[12] = {0, 1, 0, 0, -1, 0, 0, 1, 0, 0, -1, 0};
    const GLushort index[6] = {0, 1, 2, 1, 2, 3};
    const GLint p = glGetAttribLocation(l.program, "Position"), o = glGetAttribLocation(l.program, "Offset");
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnableVertexAttribArray(p);
    glEnableVertexAttribArray(o);
    glVertexAttribPointer(p, 3, GL_FLOAT, GL_FALSE, 0, pos);
    glVertexAttribPointer(o, 3, GL_FLOAT, GL_FALSE, 0, off);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, index);
    glDisableVertexAttribArray(p);
    glDisableVertexAttribArray(o);
    double cx = 0, cy = 0;
    int rows = 0;
    ASSERT_TRUE(litCentre(&cx, &cy, &rows));
    // A row counts once however many of its pixels are lit, so for a level line the count is its
    // thickness.
    EXPECT_EQ(rows, 10);
    EXPECT_NEAR(cy, 0, 0.5);
    glDeleteProgram(l.program);
}

}  // namespace
