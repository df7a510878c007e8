// Pixel decoders over the reference codecs: JPEG (with DCT scaling), PNG, TIFF and GIF.
// The codecs report errors through callbacks; libjpeg and libpng leave them with longjmp, so every
// function that calls setjmp holds only trivially destructible locals, and all C++ work (checks,
// allocation) happens between the guarded steps.

#include "platform/imaging/Image_p.h"
#include "platform/imaging/Pixels_p.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>
#include <tiffio.h>

namespace ovrel::imaging::detail {

namespace {

// ---------------------------------------------------------------------------------------------------------
// JPEG

struct JpegErrorManager {
    // JpegErrorExit and JpegSilentMessage cast the codec's err pointer back to JpegErrorManager.
    // That works only because Public sits at offset zero and JpegStart points Info.err at it.
    jpeg_error_mgr Public;  // first, so the codec's pointer is also ours
    // JpegStart and JpegReadRows each set this again before their own guarded calls. A longjmp
    // therefore always lands in the step that is running, never in a frame that has already
    // returned.
    std::jmp_buf Jump;
    // JpegSilentMessage sets this during a scanline read or during finish. JpegReadRows checks it
    // after each row and once more at the end.
    bool DataEnded = false;
};

// The codec calls error_exit on fatal errors and does not expect it to return. This jumps to the
// setjmp of whichever step armed Jump last, and that step then returns false.
extern "C" void JpegErrorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->Jump, 1);
}

// The codec only warns when the data ends early and makes up the missing rows; that is a failed decode
// here. Other warnings (stray bytes between segments, common in camera files) pass.
extern "C" void JpegSilentMessage(j_common_ptr info, int level)
{
    // Level -1 is the codec's warning level and higher levels are trace messages. Nothing is
    // printed at any level; only the premature-end warning leaves a trace, in DataEnded.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegErrorManager*>(info->err)->DataEnded = true;
}

// Holds the codec state across the two steps so the caller can allocate the pixel buffer between
// them. Created is set only once jpeg_create_decompress has returned, so JpegDestroy frees nothing
// if creation itself jumped out.
struct JpegDecoder {
    jpeg_decompress_struct Info;
    JpegErrorManager Error;
    bool Created = false;
};

// The smallest whole-factor reduction of the DCT that still covers the box.
unsigned JpegScaleDenominator(std::uint32_t width, std::uint32_t height, std::uint32_t boxWidth,
                              std::uint32_t boxHeight)
{
    // A zero box side means no target size, so the image decodes at full size.
    if (boxWidth == 0 || boxHeight == 0)
        return 1;
    unsigned denominator = 1;
    // Tries 1/2, 1/4 and 1/8 in turn and keeps the last factor whose output still meets both box
    // sides. Example: 4000x3000 into 600x400 gives 2000x1500 at /2 and 1000x750 at /4. At /8 it
    // gives 500x375, which is under 600, so the loop stops and 4 is returned.
    for (unsigned candidate : {2u, 4u, 8u}) {
        // Rounded up, as the codec rounds its scaled output size, so the test judges the size the
        // decoder will really produce.
        const std::uint32_t w = (width + candidate - 1) / candidate;
        const std::uint32_t h = (height + candidate - 1) / candidate;
        if (w < boxWidth || h < boxHeight)
            break;
        denominator = candidate;
    }
    return denominator;
}

// Step 1: header and output geometry. Returns false when the codec failed.
bool JpegStart(JpegDecoder& d, const std::uint8_t* data, std::size_t size, std::uint32_t boxWidth,
               std::uint32_t boxHeight)
{
    // The error manager has to be in place before jpeg_create_decompress, which can already report
    // errors. jpeg_std_error fills in the defaults, and only the exit and message hooks are
    // replaced.
    d.Info.err = jpeg_std_error(&d.Error.Public);
    d.Error.Public.error_exit = JpegErrorExit;
    d.Error.Public.emit_message = JpegSilentMessage;
    // setjmp returns nonzero when JpegErrorExit jumps back. Every codec call from here to the
    // return is guarded, and this frame holds only trivially destructible state.
    if (setjmp(d.Error.Jump))
        return false;
    jpeg_create_decompress(&d.Info);
    d.Created = true;
    jpeg_mem_src(&d.Info, data, static_cast<unsigned long>(size));
    // With require_image TRUE, a stream that holds only tables is a codec error. Any result other
    // than a full header is also treated as failure.
    if (jpeg_read_header(&d.Info, TRUE) != JPEG_HEADER_OK)
        return false;
    // The product is taken in 64 bits so it cannot wrap before it is compared. The full stored
    // size is checked, even when the output will be scaled down.
    if (d.Info.image_width == 0 || d.Info.image_height == 0 ||
        static_cast<std::uint64_t>(d.Info.image_width) * d.Info.image_height > MaxDecodedPixels)
        return false;
    // The DCT scaling is set as 1/denominator. The codec then decodes fewer coefficients instead
    // of shrinking afterward.
    const unsigned denominator = JpegScaleDenominator(d.Info.image_width, d.Info.image_height, boxWidth, boxHeight);
    d.Info.scale_num = 1;
    d.Info.scale_denom = denominator;
    if (denominator > 1) {
        // A preview: speed over the last bit of quality.
        d.Info.dct_method = JDCT_IFAST;
        d.Info.do_fancy_upsampling = FALSE;
    }
    // CMYK and YCCK sources are kept as four ink samples and turned into RGBA by CmykToRgba later.
    // Every other colour space is asked for as RGBA directly. Both paths give four components per
    // pixel, which DecodeJpeg checks.
    const bool inkColours = d.Info.jpeg_color_space == JCS_CMYK || d.Info.jpeg_color_space == JCS_YCCK;
    d.Info.out_color_space = inkColours ? JCS_CMYK : JCS_EXT_RGBA;
    // This fixes output_width and output_height with the scaling applied. DecodeJpeg reads them
    // after this step to size its buffer.
    jpeg_start_decompress(&d.Info);
    return true;
}

// Step 2: the scanlines into rows of output_width * 4 bytes.
bool JpegReadRows(JpegDecoder& d, std::uint8_t* pixels)
{
    // Armed again because the jump buffer filled in JpegStart belongs to a frame that has already
    // returned.
    if (setjmp(d.Error.Jump))
        return false;
    // Four bytes per pixel for both requested output spaces, RGBA and CMYK.
    const std::size_t stride = static_cast<std::size_t>(d.Info.output_width) * 4;
    while (d.Info.output_scanline < d.Info.output_height) {
        // output_scanline is advanced by the codec one row per read, so it doubles as the
        // destination row index.
        JSAMPROW row = pixels + stride * d.Info.output_scanline;
        // A short read, or the early-end warning raised while producing this row, is a failure.
        // Rows the codec made up are never accepted.
        if (jpeg_read_scanlines(&d.Info, &row, 1) != 1 || d.Error.DataEnded)
            return false;
    }
    // Finishing reads the rest of the stream and can still raise the early-end warning, hence the
    // second check.
    jpeg_finish_decompress(&d.Info);
    return !d.Error.DataEnded;
}

// Runs after every decode attempt, successful or not. Once Created is set, it is the only place
// the codec's memory is released.
void JpegDestroy(JpegDecoder& d)
{
    if (d.Created)
        jpeg_destroy_decompress(&d.Info);
}

// Adobe writes CMYK inverted; libjpeg hands the samples on as stored.
void CmykToRgba(std::vector<std::uint8_t>& pixels, bool inverted)
{
    // The i + 3 bound skips a trailing partial pixel.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        unsigned c = pixels[i], m = pixels[i + 1], y = pixels[i + 2], k = pixels[i + 3];
        // Plain CMYK stores ink amounts, so each sample is turned into the light that remains;
        // inverted samples already hold that. Example: inverted c = 255 (no cyan) with k = 128
        // gives red (255 * 128 + 127) / 255 = 128.
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Adding 127 before dividing by 255 rounds to the nearest value instead of down.
        pixels[i] = static_cast<std::uint8_t>((c * k + 127) / 255);
        pixels[i + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        pixels[i + 2] = static_cast<std::uint8_t>((y * k + 127) / 255);
        pixels[i + 3] = 255;
    }
}

// ---------------------------------------------------------------------------------------------------------
// PNG

struct PngSource {
    // Bytes belong to the caller's span and must outlive the decode.
    const std::uint8_t* Data;
    std::size_t Size;
    // Bytes consumed so far. PngRead never moves it past Size.
    std::size_t Position;
};

// libpng's read hook. It has to deliver all count bytes or leave through png_error, which does not
// return.
extern "C" void PngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // The remaining byte count is compared, rather than Position + count, so the test cannot wrap.
    if (count > source->Size - source->Position)
        png_error(png, "read past the end");
    std::memcpy(out, source->Data + source->Position, count);
    source->Position += count;
}

// libpng requires the error hook not to return. png_longjmp jumps to the setjmp in PngStart or
// PngReadRows, whichever armed it last.
extern "C" void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Warnings are dropped. Only errors end a decode.
extern "C" void PngWarning(png_structp, png_const_charp) {}

// Png and Info stay null until created, which lets PngDestroy tell how far PngStart got.
struct PngDecoder {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    PngSource Source{};
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
};

bool PngStart(PngDecoder& d)
{
    // Both hooks are given at creation, so the codec never prints or exits on its own.
    d.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    // These two failures happen before any setjmp, so they return plainly. PngDestroy still frees
    // what was made.
    if (!d.Png)
        return false;
    d.Info = png_create_info_struct(d.Png);
    if (!d.Info)
        return false;
    // Armed only after both structures exist, because png_jmpbuf needs the read structure.
    if (setjmp(png_jmpbuf(d.Png)))
        return false;
    png_set_read_fn(d.Png, &d.Source, PngRead);
    // Raises the width and height limits to the format's largest values. The pixel-count check
    // below is what bounds the size.
    png_set_user_limits(d.Png, 0x7FFFFFFF, 0x7FFFFFFF);
    // Caps the memory the codec will allocate for a single chunk at 64 MiB.
    png_set_chunk_malloc_max(d.Png, 64u << 20);
    png_read_info(d.Png, d.Info);
    d.Width = png_get_image_width(d.Png, d.Info);
    d.Height = png_get_image_height(d.Png, d.Info);
    // Checked in 64 bits, as for JPEG, before any buffer is sized from these values.
    if (d.Width == 0 || d.Height == 0 || static_cast<std::uint64_t>(d.Width) * d.Height > MaxDecodedPixels)
        return false;
    const int colourType = png_get_color_type(d.Png, d.Info);
    // The transforms below produce 8-bit RGBA for every colour type. Example: 16-bit grey with
    // alpha is stripped to 8 bits and then widened to RGB, keeping its alpha. A palette with a
    // tRNS chunk becomes RGB with alpha taken from that chunk.
    png_set_strip_16(d.Png);
    png_set_packing(d.Png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(d.Png);
    if (colourType == PNG_COLOR_TYPE_GRAY)
        png_set_expand_gray_1_2_4_to_8(d.Png);
    if (png_get_valid(d.Png, d.Info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(d.Png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(d.Png);
    // The filler is added only when no alpha channel exists yet, so images that already have alpha
    // keep it.
    png_set_add_alpha(d.Png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image merge the passes of an Adam7 image into whole rows.
    png_set_interlace_handling(d.Png);
    // Updates Info so the row size below reflects the transforms.
    png_read_update_info(d.Png, d.Info);
    // Confirms the transforms really yield four bytes per pixel before DecodePng sizes its buffer.
    // Any other row size fails the decode.
    return png_get_rowbytes(d.Png, d.Info) == static_cast<png_size_t>(d.Width) * 4;
}

bool PngReadRows(PngDecoder& d, png_bytepp rows)
{
    // Armed again, as in JpegReadRows, since PngStart's frame has returned.
    if (setjmp(png_jmpbuf(d.Png)))
        return false;
    // Fills every row through the pointer table, running all interlace passes.
    png_read_image(d.Png, rows);
    return true;
}

void PngDestroy(PngDecoder& d)
{
    // The info structure is passed only if it was created, since libpng frees whatever pointers it
    // is given.
    if (d.Png)
        png_destroy_read_struct(&d.Png, d.Info ? &d.Info : nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// TIFF

struct TiffSource {
    std::span<const std::uint8_t> Bytes;
    // Offset of the next read. TiffSeek may move it past the end, and TiffRead then returns
    // nothing.
    toff_t Position = 0;
};

// libtiff's read hook. Near the end it returns fewer bytes than asked; for a non-positive count,
// or at or past the end, it returns 0.
tsize_t TiffRead(thandle_t handle, tdata_t out, tsize_t count)
{
    auto* source = static_cast<TiffSource*>(handle);
    if (count <= 0 || source->Position >= source->Bytes.size())
        return 0;
    const std::size_t available = source->Bytes.size() - static_cast<std::size_t>(source->Position);
    const std::size_t n = std::min(available, static_cast<std::size_t>(count));
    std::memcpy(out, source->Bytes.data() + source->Position, n);
    source->Position += n;
    return static_cast<tsize_t>(n);
}

// The file is opened for reading only, so any write reports no bytes written.
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) { return 0; }

// Any whence other than SEEK_CUR or SEEK_END counts from the start.
toff_t TiffSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* source = static_cast<TiffSource*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = source->Position;
    else if (whence == SEEK_END)
        base = source->Bytes.size();
    // Rejects offsets whose sum with the base would wrap toff_t. Example: base 10 with offset
    // equal to the largest toff_t minus 5 fails.
    if (offset > ~toff_t{0} - base)
        return static_cast<toff_t>(-1);
    source->Position = base + offset;
    return source->Position;
}

// The bytes belong to the caller, so closing has nothing to free.
int TiffClose(thandle_t) { return 0; }

toff_t TiffSize(thandle_t handle) { return static_cast<TiffSource*>(handle)->Bytes.size(); }

// The bytes are in memory already; handing them over as a mapping spares the codec its copies and its
// read path, which refuses some valid tiled files when it cannot map.
int TiffMap(thandle_t handle, tdata_t* base, toff_t* size)
{
    auto* source = static_cast<TiffSource*>(handle);
    *base = const_cast<std::uint8_t*>(source->Bytes.data());  // opened read-only: never written
    *size = source->Bytes.size();
    // Returning 1 tells libtiff the mapping succeeded.
    return 1;
}

// The mapping is the caller's buffer, so there is nothing to release.
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

struct TiffCloser {
    // TIFFClose also calls TiffClose. This ends the decoder's use of the source on every return
    // path of DecodeTiff.
    void operator()(TIFF* tiff) const noexcept { TIFFClose(tiff); }
};

void SilenceLibtiff()
{
    // libtiff's handlers are process-wide. call_once installs the null handlers a single time,
    // even with concurrent decodes, and they silence libtiff's messages.
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// ---------------------------------------------------------------------------------------------------------
// GIF

struct GifSource {
    std::span<const std::uint8_t> Bytes;
    // Bytes consumed so far.
    std::size_t Position = 0;
};

// giflib's input hook. It returns the number of bytes copied, which is fewer than count near the
// end of the data.
int GifRead(GifFileType* gif, GifByteType* out, int count)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    if (count <= 0)
        return 0;
    const std::size_t n = std::min(source->Bytes.size() - source->Position, static_cast<std::size_t>(count));
    std::memcpy(out, source->Bytes.data() + source->Position, n);
    source->Position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const noexcept
    {
        // The close status has no use here, so it is dropped.
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The rows of one interlaced frame come in four passes; this gives the frame row of the n-th row read.
std::uint32_t InterlacedRow(std::uint32_t n, std::uint32_t height)
{
    // GIF interlacing: pass 1 takes every 8th row from 0, pass 2 every 8th from 4, pass 3 every
    // 4th from 2, and pass 4 every 2nd from 1.
    static constexpr std::uint32_t Start[4] = {0, 4, 2, 1};
    static constexpr std::uint32_t Step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // Rows in the pass, rounded up. Example, height 10 and n = 3: pass 1 has 2 rows (0, 8),
        // leaving n = 1. Pass 2 has 1 row (4), leaving n = 0. Pass 3 starts at 2, so the result is
        // row 2.
        const std::uint32_t rows = height > Start[pass] ? (height - Start[pass] + Step[pass] - 1) / Step[pass] : 0;
        if (n < rows)
            return Start[pass] + n * Step[pass];
        n -= rows;
    }
    // Reached only for n at or beyond the frame height. DecodeGif asks only for n below it.
    return height;
}

}  // namespace

Status DecodeJpeg(std::span<const std::uint8_t> file, std::uint32_t boxWidth, std::uint32_t boxHeight,
                  RgbaImage& out) noexcept
{
    // Value-initialised, so Created starts false and JpegDestroy is safe even if JpegStart fails
    // early.
    JpegDecoder decoder{};
    const Status status = CatchAsStatus([&] {
        // The C++ allocation below runs between the two guarded codec steps, never inside a frame
        // that a longjmp could cross.
        if (JpegStart(decoder, file.data(), file.size(), boxWidth, boxHeight)) {
            RgbaImage image;
            image.Width = decoder.Info.output_width;
            image.Height = decoder.Info.output_height;
            // Both requested colour spaces give four components. Any other count is a failure, so
            // the row stride in JpegReadRows stays correct.
            if (decoder.Info.output_components == 4) {
                // Sized from the scaled output dimensions, not from the stored image size.
                image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height * 4);
                if (JpegReadRows(decoder, image.Pixels.data())) {
                    // Files carrying the Adobe marker store CMYK inverted, so the flag selects how
                    // CmykToRgba reads the samples.
                    if (decoder.Info.out_color_space == JCS_CMYK)
                        CmykToRgba(image.Pixels, decoder.Info.saw_Adobe_marker);
                    // out is replaced only on success and is left as it was on every failure.
                    out = std::move(image);
                    return Status::Ok;
                }
            }
        }
        return Status::GenericError;
    });
    // Runs on every path, after the lambda has finished with the decoder.
    JpegDestroy(decoder);
    return status;
}

Status DecodePng(std::span<const std::uint8_t> file, RgbaImage& out) noexcept
{
    PngDecoder decoder;
    // PngStart registers the address of this member as the read source, so the decoder must not
    // move before PngDestroy.
    decoder.Source = PngSource{file.data(), file.size(), 0};
    const Status status = CatchAsStatus([&] {
        if (PngStart(decoder)) {
            RgbaImage image;
            image.Width = decoder.Width;
            image.Height = decoder.Height;
            image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height * 4);
            // One pointer per output row into the single contiguous buffer, which is the form
            // png_read_image fills.
            std::vector<png_bytep> rows(image.Height);
            for (std::uint32_t y = 0; y < image.Height; ++y)
                rows[y] = image.Pixels.data() + static_cast<std::size_t>(y) * image.Width * 4;
            if (PngReadRows(decoder, rows.data())) {
                out = std::move(image);
                return Status::Ok;
            }
        }
        return Status::GenericError;
    });
    // Runs on every path, as in DecodeJpeg.
    PngDestroy(decoder);
    return status;
}

Status DecodeTiff(std::span<const std::uint8_t> file, RgbaImage& out) noexcept
{
    return CatchAsStatus([&] {
        SilenceLibtiff();
        TiffSource source{file};
        // The name is used only in messages, and mode "r" opens for reading. The mapping hooks let
        // libtiff read straight from the caller's buffer.
        std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen("memory", "r", &source, TiffRead, TiffWrite, TiffSeek,
                                                              TiffClose, TiffSize, TiffMap, TiffUnmap));
        if (!tiff)
            return Status::GenericError;
        std::uint32_t width = 0, height = 0;
        // TIFFGetField returns 0 when a tag is absent, so a file without a size fails here.
        if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
            !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
            static_cast<std::uint64_t>(width) * height > MaxDecodedPixels)
            return Status::GenericError;
        char message[1024] = {};
        // Rejects layouts the RGBA reader cannot handle before any raster is allocated. The reason
        // written into message is not used.
        if (!TIFFRGBAImageOK(tiff.get(), message))
            return Status::GenericError;
        std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
        // The final 1 stops at the first error instead of returning a partial raster. Top-left
        // orientation puts the first stored row at the top.
        if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 1))
            return Status::GenericError;
        RgbaImage image;
        image.Width = width;
        image.Height = height;
        image.Pixels.resize(raster.size() * 4);
        for (std::size_t i = 0; i < raster.size(); ++i) {
            // Each raster word packs A, B, G and R. The TIFFGet macros pull them out independently
            // of machine order.
            const std::uint32_t abgr = raster[i];
            const unsigned a = TIFFGetA(abgr);
            unsigned r = TIFFGetR(abgr), g = TIFFGetG(abgr), b = TIFFGetB(abgr);
            // Example: a = 128 and r = 64 give (64 * 255 + 64) / 128 = 128. Zero alpha is left
            // alone to avoid dividing by zero, and 255 has nothing to undo. The min clamps
            // channels that exceed their alpha.
            if (a != 0 && a != 255) {  // the codec premultiplies; ours is straight alpha
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            std::uint8_t* p = image.Pixels.data() + i * 4;
            p[0] = static_cast<std::uint8_t>(r);
            p[1] = static_cast<std::uint8_t>(g);
            p[2] = static_cast<std::uint8_t>(b);
            p[3] = static_cast<std::uint8_t>(a);
        }
        out = std::move(image);
        return Status::Ok;
    });
}

// The first frame, placed on the logical screen (transparent where the frame does not cover it).
Status DecodeGif(std::span<const std::uint8_t> file, RgbaImage& out) noexcept
{
    return CatchAsStatus([&] {
        GifSource source{file};
        int error = 0;
        // DGifOpen reads the screen descriptor and the global colour map. The error code is not
        // examined beyond the null check.
        std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, GifRead, &error));
        if (!gif)
            return Status::GenericError;
        // Set from the most recent graphic control extension before the first image; -1 means no
        // transparent index.
        int transparent = -1;
        for (;;) {
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR)
                return Status::GenericError;
            // The stream ended before any image.
            if (record == TERMINATE_RECORD_TYPE)
                return Status::GenericError;  // no frame at all
            if (record == EXTENSION_RECORD_TYPE) {
                int code = 0;
                GifByteType* block = nullptr;
                if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                    return Status::GenericError;
                while (block) {
                    // block[0] is the sub-block length. In a graphic control block, bit 0 of byte
                    // 1 flags transparency and byte 4 holds the index, so at least 4 bytes must be
                    // present.
                    if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4)
                        transparent = (block[1] & 1) ? block[4] : -1;
                    code = 0;  // only the first block of the extension holds the fields
                    if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                        return Status::GenericError;
                }
                continue;
            }
            // Any other record type ends the decode with a failure.
            if (record != IMAGE_DESC_RECORD_TYPE)
                return Status::GenericError;
            // Fills gif->Image, including the frame's local colour map, and readies the decoder
            // for its pixel lines.
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
                return Status::GenericError;
            const GifImageDesc& frame = gif->Image;
            if (frame.Width <= 0 || frame.Height <= 0)
                return Status::GenericError;
            // The frame's local map takes precedence over the global one. A frame with neither
            // cannot be coloured.
            const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
            if (!colours || !colours->Colors)
                return Status::GenericError;
            const auto frameWidth = static_cast<std::uint32_t>(frame.Width);
            const auto frameHeight = static_cast<std::uint32_t>(frame.Height);
            // A zero or negative screen size falls back to the frame's own size.
            std::uint32_t screenWidth = gif->SWidth > 0 ? static_cast<std::uint32_t>(gif->SWidth) : frameWidth;
            std::uint32_t screenHeight = gif->SHeight > 0 ? static_cast<std::uint32_t>(gif->SHeight) : frameHeight;
            if (static_cast<std::uint64_t>(screenWidth) * screenHeight > MaxDecodedPixels ||
                static_cast<std::uint64_t>(frameWidth) * frameHeight > MaxDecodedPixels)
                return Status::GenericError;
            RgbaImage image;
            image.Width = screenWidth;
            image.Height = screenHeight;
            // All zeros, so anything the frame does not paint stays fully transparent.
            image.Pixels.assign(static_cast<std::size_t>(screenWidth) * screenHeight * 4, 0);
            std::vector<GifPixelType> line(frameWidth);
            // Negative offsets are clamped to the screen's top-left corner.
            const auto left = static_cast<std::uint32_t>(std::max(0, frame.Left));
            const auto top = static_cast<std::uint32_t>(std::max(0, frame.Top));
            for (std::uint32_t n = 0; n < frameHeight; ++n) {
                // Every line is read, even one that falls off the screen, so the decoder keeps its
                // place in the stream.
                if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                    return Status::GenericError;
                // Computed in 64 bits so top plus row cannot wrap before the bounds test.
                const std::uint64_t y = top + (frame.Interlace ? InterlacedRow(n, frameHeight) : n);
                if (y >= screenHeight || left >= screenWidth)
                    continue;
                std::uint8_t* row = image.Pixels.data() + static_cast<std::size_t>(y) * screenWidth * 4;
                // Clips at the screen's right edge. Example: screen width 100, left 90 and frame
                // width 20 draw 10 pixels.
                const std::uint32_t visible = std::min(frameWidth, screenWidth - left);
                for (std::uint32_t x = 0; x < visible; ++x) {
                    const int index = line[x];
                    // Transparent pixels and indices past the colour map leave the pixel
                    // transparent.
                    if (index == transparent || index >= colours->ColorCount)
                        continue;
                    std::uint8_t* p = row + static_cast<std::size_t>(left + x) * 4;
                    p[0] = colours->Colors[index].Red;
                    p[1] = colours->Colors[index].Green;
                    p[2] = colours->Colors[index].Blue;
                    p[3] = 255;
                }
            }
            out = std::move(image);
            return Status::Ok;
        }
    });
}

}  // namespace ovrel::imaging::detail
