// The web floor page: the least a frame can cost in the browser. Built with the same compiler
// and flags and served in the same page as the game, it draws one full-screen textured quad (a
// picture the size of the game's larger background) each frame and answers the page's calls
// the way the game does, doing nothing else.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <stdint.h>
#include <stdlib.h>

static int width = 1, height = 1;
static GLuint program;

static const char* const Ok = "{\"ok\": true}";
EMSCRIPTEN_KEEPALIVE const char* orvanta_console(const char* line) {
  (void)line;
  return Ok;
}
EMSCRIPTEN_KEEPALIVE const char* orvanta_screen(int w, int h, int x, int y, int sw, int sh) {
  (void)w, (void)h, (void)x, (void)y, (void)sw, (void)sh;
  return Ok;
}
EMSCRIPTEN_KEEPALIVE const char* orvanta_focus(int focused) {
  (void)focused;
  return Ok;
}
EMSCRIPTEN_KEEPALIVE const char* orvanta_back(void) { return Ok; }
EMSCRIPTEN_KEEPALIVE int orvanta_flush(void) { return 1; }

static GLuint Shader(GLenum kind, const char* text) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, NULL);
  glCompileShader(s);
  return s;
}

// The canvas follows its CSS size at the page's pixel ratio, as the game's window does.
static void FitCanvas(void) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = (int)(cssW * ratio), h = (int)(cssH * ratio);
  if (w > 0 && h > 0 && (w != width || h != height)) {
    width = w;
    height = h;
    emscripten_set_canvas_element_size("#canvas", w, h);
  }
}

static void Frame(void) {
  FitCanvas();
  glViewport(0, 0, width, height);
  glClearColor(0.04f, 0.06f, 0.15f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

int main(void) {
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = 0;
  attrs.antialias = 0;
  attrs.depth = 0;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &attrs);
  emscripten_webgl_make_context_current(gl);
  FitCanvas();

  program = glCreateProgram();
  glAttachShader(program, Shader(GL_VERTEX_SHADER,
                                 "attribute vec2 p; varying vec2 uv;"
                                 "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }"));
  glAttachShader(program, Shader(GL_FRAGMENT_SHADER,
                                 "precision mediump float; varying vec2 uv; uniform sampler2D t;"
                                 "void main() { gl_FragColor = texture2D(t, uv); }"));
  glBindAttribLocation(program, 0, "p");
  glLinkProgram(program);
  glUseProgram(program);
  static const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  GLuint vbo;
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);

  // A picture as large as the game's larger background, with some detail in it.
  enum { W = 1440, H = 2560 };
  uint8_t* pixels = malloc((size_t)W * H * 4);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = pixels + ((size_t)y * W + x) * 4;
      p[0] = (uint8_t)(x * 255 / W);
      p[1] = (uint8_t)(y * 255 / H);
      p[2] = (uint8_t)((x ^ y) & 0xff);
      p[3] = 255;
    }
  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  free(pixels);

  EM_ASM(if (Module.orvantaStarted) Module.orvantaStarted());
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
