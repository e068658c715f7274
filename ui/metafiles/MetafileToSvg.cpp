/*
 * Converts WMF through libwmf and EMF through libemf2svg, each from a private copy of the input
 * into an SVG held in memory. Both copy the library's output into a QByteArray before freeing it,
 * and return an empty one on failure.
 */
#include "ui/metafiles/MetafileToSvg.h"

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cstdlib>
#include <memory>

namespace daypaper::ui::metafiles {

QByteArray wmfToSvg(const QByteArray& wmf) {
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    wmfAPI* api = nullptr;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return {};
    }
    // Destroys the API on every return from here on, including the early one below.
    const std::unique_ptr<wmfAPI, decltype(&wmf_api_destroy)> guard(api, wmf_api_destroy);
    QByteArray input = wmf;  // the reader wants a writable buffer
    wmfD_Rect bounds{};
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(input.data()), long(input.size())) != wmf_E_None ||
        wmf_scan(api, 0, &bounds) != wmf_E_None) {
        return {};
    }
    float width = 0;
    float height = 0;
    // The size comes from the bounds that wmf_scan found, so the scan has to succeed first.
    wmf_size(api, &width, &height);
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->bbox = bounds;
    // Fractions are cut off, so 120.7 becomes 120; a size of zero or less becomes 1.
    device->width = width > 0 ? static_cast<unsigned int>(width) : 1;
    device->height = height > 0 ? static_cast<unsigned int>(height) : 1;
    device->flags |= WMF_SVG_INLINE_IMAGES;
    device->out = wmf_stream_create(api, nullptr);
    // The result is kept until the end so that the stream and its buffer are released even when
    // playing fails.
    const wmf_error_t played = wmf_play(api, 0, &bounds);
    char* buffer = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(api, device->out, &buffer, &length);
    QByteArray svg(buffer, qsizetype(length));
    // The buffer belongs to the API's own allocator, so it is freed before the guard destroys the
    // API.
    wmf_free(api, buffer);
    wmf_mem_close(api);
    return played == wmf_E_None ? svg : QByteArray();
}

QByteArray emfToSvg(const QByteArray& emf) {
    generatorOptions options{};
    options.svgDelimiter = true;
    options.emfplus = true;
    char* out = nullptr;
    size_t length = 0;
    QByteArray input = emf;
    const int ok = emf2svg(input.data(), size_t(input.size()), &out, &length, &options);
    QByteArray svg(out, qsizetype(length));
    std::free(out);
    return ok ? svg : QByteArray();
}

}  // namespace daypaper::ui::metafiles
