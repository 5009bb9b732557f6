/*
 * Fills a 2D GL texture from RGBA8 pixels and sets its wrapping and filtering in the same call.
 * The texture stays bound to GL_TEXTURE_2D and the unpack alignment stays at 1 after it returns.
 */
#include "engine/render/gl_texture.h"

#include <epoxy/gl.h>

namespace eng {

uint32_t UploadGlTexture(int width, int height, const uint8_t* rgba, uint32_t existing,
                         const GlTextureOptions& options) {
    GLuint id = existing;
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Mipmaps are built from level 0, so this must follow the upload. Without `smooth`, `mipmaps`
    // has no effect.
    if (options.smooth && options.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, options.smooth ? GL_LINEAR : GL_NEAREST);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, options.smooth ? GL_LINEAR : GL_NEAREST);
    return id;
}

}  // namespace eng
