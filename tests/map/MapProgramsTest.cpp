// The four programs from the bundle's shader files: their locations, a broken file, and
// the view uniforms of a frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MapTestEnv.h"
#include "edbfixture/TempFolder.h"
#include "map/shader/ProgramShaders.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/Context.h"

namespace fs = std::filesystem;

namespace {

// Shaders compile only against a current GL context, so SetUp creates one and makes it current
// before a test body runs. If an assertion fails there, GoogleTest skips the body but still calls
// TearDown.
struct ProgramsTest : ::testing::Test {
    std::unique_ptr<pellox::gl::Context> context;
    void SetUp() override {
        std::string error;
        context = pellox::gl::Context::create(&error);
        ASSERT_NE(context, nullptr) << error;
        ASSERT_TRUE(pellox::gl::Context::setCurrentContext(context.get()));
    }
    // A test may have pointed the bundle at a temporary folder that is deleted when its body ends,
    // so the path is replaced here. The context stops being current before the fixture's member
    // destroys it.
    void TearDown() override {
        pellox::foundation::setBundlePath("");
        pellox::gl::Context::setCurrentContext(nullptr);
    }
};

TEST_F(ProgramsTest, EachProgramLinksWithTheLocationsItsCallersUse) {
    // The flags tell which optional locations a program must have; they are checked in both
    // directions, so an unexpected location fails as well as a lost one.
    struct Row {
        const char* what;
        ShaderDrawPar (*make)(std::string*);
        bool color, type, texture;
    };
    const Row rows[] = {
        {"point", &PointProgramShader::compileShaders, true, true, true},
        {"area", &PolygonProgramShader::compileShaders, true, false, false},
        {"line", &PolylineProgramShader::compileShaders, true, false, false},
        {"line texture", &LineTextureProgramShader::compileShaders, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string log;
        const ShaderDrawPar par = r.make(&log);
        ASSERT_NE(par.programID, 0u) << log;
        // GL gives -1 for a name that is not active in the linked program. Some fields hold their
        // location as a float, hence the casts.
        for (int32_t location : {par.positionhandle, par.offsetHandle, par.projectionHandle, par.mapCenterPointx,
                                 par.mapCenterPointy, static_cast<int32_t>(par.fLon_100M),
                                 static_cast<int32_t>(par.fLat_100M), static_cast<int32_t>(par.fSinMapAngle),
                                 static_cast<int32_t>(par.fCosMapAngle), static_cast<int32_t>(par.fHeadUpViewHeight)})
            EXPECT_GE(location, 0);
        EXPECT_EQ(par.colorHandle >= 0, r.color);
        EXPECT_EQ(par.typeHandle >= 0, r.type);
        EXPECT_EQ(par.textureHandle >= 0, r.texture);
        EXPECT_EQ(par.modelviewHandle, -1);  // nothing depends on it
        EXPECT_EQ(par.indexBuffer, 0u);
        glDeleteProgram(par.programID);
    }
}

TEST_F(ProgramsTest, ABrokenOrMissingShaderFileFailsWithItsReason) {
    edbfixture::TempFolder bundle;
    // The damage is done to a copy, so the real bundle stays intact for the other tests.
    for (const auto& entry : fs::directory_iterator(maptest::bundleDir()))
        if (entry.path().extension() == ".glsl") fs::copy_file(entry.path(), bundle.path() / entry.path().filename());
    // The missing semicolon after vec4(1.0) is the syntax error to be reported. The stream is a
    // temporary, so the text is on disk when this statement ends, before the compile reads it.
    std::ofstream(bundle.path() / "PolygonFragment.glsl", std::ios::trunc)
        << "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0) }\n";
    fs::remove(bundle.path() / "LineTextureVertex.glsl");
    pellox::foundation::setBundlePath(bundle.path().string());

    std::string log;
    EXPECT_EQ(PolygonProgramShader::compileShaders(&log).programID, 0u);
    EXPECT_NE(log.find("PolygonFragment"), std::string::npos) << log;
    EXPECT_NE(log.find("error"), std::string::npos) << log;
    EXPECT_EQ(LineTextureProgramShader::compileShaders(&log).programID, 0u);
    EXPECT_NE(log.find("Error loading shader"), std::string::npos) << log;
    EXPECT_NE(log.find("LineTextureVertex.glsl"), std::string::npos) << log;
    // The others still link.
    const ShaderDrawPar point = PointProgramShader::compileShaders(&log);
    EXPECT_NE(point.programID, 0u) << log;
    glDeleteProgram(point.programID);
    // A name may not leave the bundle.
    EXPECT_EQ(ProgramShaderBase::compileShader_withType("../PointVertex", GL_VERTEX_SHADER, &log), 0u);
}

TEST_F(ProgramsTest, ViewUniformsGoIntoTheProgramInUse) {
    const ShaderDrawPar par = PointProgramShader::compileShaders();
    ASSERT_NE(par.programID, 0u);
    MapViewDrawPar view;
    // A float could not carry this longitude: near 2^30 floats lie 64 apart, so 1072000123 would
    // come back as 1072000128. The centre is therefore checked through integer uniforms.
    view.stGeoLocation = GeoLocation(1072000123, 367777468);
    view.iDrawMapScale = 5000;
    view.dLonPerPiex = 12.5;
    view.dLatPerPiex = 9.25;
    view.fUFOAngle = 0.75f;
    view.dAngle = 0.5;
    // Deliberately not the sine and cosine of dAngle (about 0.479 and 0.878 for 0.5), so the
    // checks below show that the stored fields are uploaded, not values worked out from the angle.
    view.anglesin = 0.25;
    view.anglecos = 0.875;
    view.fHeadUpViewHeight = 160;
    // glUniform calls write to the program in use, so this must come before them.
    glUseProgram(par.programID);
    glUniform1i(par.isRollUFO, 1);  // so that the cursor's angle is in use
    ProgramShaderBase::setShaderDrawPar_drawPar(par, view);

    auto floatAt = [&](float location) {
        // If the query fails, v keeps -1, which matches none of the expected values.
        GLfloat v = -1;
        glGetUniformfv(par.programID, static_cast<GLint>(location), &v);
        return v;
    };
    auto intAt = [&](int32_t location) {
        GLint v = -1;
        glGetUniformiv(par.programID, location, &v);
        return v;
    };
    EXPECT_EQ(intAt(par.mapCenterPointx), 1072000123);
    EXPECT_EQ(intAt(par.mapCenterPointy), 367777468);
    EXPECT_FLOAT_EQ(floatAt(par.fLon_100M), 12.5f);
    EXPECT_FLOAT_EQ(floatAt(par.fLat_100M), 9.25f);
    EXPECT_FLOAT_EQ(floatAt(par.fSinMapAngle), 0.25f);
    EXPECT_FLOAT_EQ(floatAt(par.fCosMapAngle), 0.875f);
    EXPECT_FLOAT_EQ(floatAt(par.fHeadUpViewHeight), 160.0f);
    EXPECT_FLOAT_EQ(floatAt(par.ufoAngle), 0.75f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteProgram(par.programID);
}

}  // namespace
