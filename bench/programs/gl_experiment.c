/* For finding causes only, never for figures: preloaded beside the frame probe,
 * it changes GL state the way a proposed renderer change would, so its effect can
 * be measured before anyone edits the renderer.
 *   EXP_MIP=1     trilinear minification becomes bilinear between two mip levels
 *   EXP_NOSPEC=1  lighting without the separate specular colour */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <GL/gl.h>
void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    static void (*real)(GLenum, GLenum, GLint);
    if (!real) real = dlsym(RTLD_NEXT, "glTexParameteri");
    if (getenv("EXP_MIP") && pname == GL_TEXTURE_MIN_FILTER && param == GL_LINEAR_MIPMAP_LINEAR) param = GL_LINEAR_MIPMAP_NEAREST;

    real(target, pname, param);
}
void glLightModeli(GLenum pname, GLint param) {
    static void (*real)(GLenum, GLint);
    if (!real) real = dlsym(RTLD_NEXT, "glLightModeli");
    if (getenv("EXP_NOSPEC") && pname == GL_LIGHT_MODEL_COLOR_CONTROL) param = GL_SINGLE_COLOR;
    real(pname, param);
}
