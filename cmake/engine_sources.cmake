# The engine's sources, one list per concern, read by the desktop build (CMakeLists.txt) and the
# browser build (web/CMakeLists.txt). Each build takes VANTREX_SOURCES and the list of its own
# backend: VANTREX_DESKTOP_SOURCES (SDL2, the system's codec libraries, file locks) or
# VANTREX_WEB_SOURCES (the browser's window, audio, events and codecs).
get_filename_component(VANTREX_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Process entry, window, frame step, input, files and paths, log, strings, random numbers.
set(VANTREX_CORE_SOURCES
  ${VANTREX_ROOT}/engine/core/app_entry.cpp
  ${VANTREX_ROOT}/engine/core/debug_log.cpp
  ${VANTREX_ROOT}/engine/core/device_states.cpp
  ${VANTREX_ROOT}/engine/core/file_handles.cpp
  ${VANTREX_ROOT}/engine/core/file_locks.cpp
  ${VANTREX_ROOT}/engine/core/file_system.cpp
  ${VANTREX_ROOT}/engine/core/frame_hooks.cpp
  ${VANTREX_ROOT}/engine/core/frame_step.cpp
  ${VANTREX_ROOT}/engine/core/graphic_mode.cpp
  ${VANTREX_ROOT}/engine/core/input.cpp
  ${VANTREX_ROOT}/engine/core/input_journal.cpp
  ${VANTREX_ROOT}/engine/core/live_input.cpp
  ${VANTREX_ROOT}/engine/core/player_options.cpp
  ${VANTREX_ROOT}/engine/core/random.cpp
  ${VANTREX_ROOT}/engine/core/scene.cpp
  ${VANTREX_ROOT}/engine/core/start_timing.cpp
  ${VANTREX_ROOT}/engine/core/text_entry.cpp
  ${VANTREX_ROOT}/engine/core/timer.cpp
  ${VANTREX_ROOT}/engine/core/version.cpp
  ${VANTREX_ROOT}/engine/core/vstring.cpp
  ${VANTREX_ROOT}/engine/core/window.cpp
)

# Memory buffers, packs, LZRW3-A, gzip, the data-file transform.
set(VANTREX_DATA_SOURCES
  ${VANTREX_ROOT}/engine/data/buffers.cpp
  ${VANTREX_ROOT}/engine/data/gzip.cpp
  ${VANTREX_ROOT}/engine/data/lzrw3.cpp
  ${VANTREX_ROOT}/engine/data/pack_animation_loaders.cpp
  ${VANTREX_ROOT}/engine/data/pack_file.cpp
  ${VANTREX_ROOT}/engine/data/pack_loaders.cpp
  ${VANTREX_ROOT}/engine/data/pack_writer.cpp
  ${VANTREX_ROOT}/engine/data/transform.cpp
)

# Images, drawing, overlap, primitives, text, render targets, screenshots.
set(VANTREX_GRAPHICS_SOURCES
  ${VANTREX_ROOT}/engine/graphics/animations.cpp
  ${VANTREX_ROOT}/engine/graphics/drawing.cpp
  ${VANTREX_ROOT}/engine/graphics/fonts.cpp
  ${VANTREX_ROOT}/engine/graphics/images.cpp
  ${VANTREX_ROOT}/engine/graphics/larger_pictures.cpp
  ${VANTREX_ROOT}/engine/graphics/overlap.cpp
  ${VANTREX_ROOT}/engine/graphics/pending_pictures.cpp
  ${VANTREX_ROOT}/engine/graphics/pixels.cpp
  ${VANTREX_ROOT}/engine/graphics/primitives.cpp
  ${VANTREX_ROOT}/engine/graphics/render_targets.cpp
  ${VANTREX_ROOT}/engine/graphics/screenshots.cpp
)

# Sounds.
set(VANTREX_AUDIO_SOURCES
  ${VANTREX_ROOT}/engine/audio/buffer_sounds.cpp
  ${VANTREX_ROOT}/engine/audio/mp3_sound.cpp
  ${VANTREX_ROOT}/engine/audio/sound_registry.cpp
)

# The platform seam and what every backend shares: the software device, the mixer, the codecs on
# libraries both builds have, the headless backend, POSIX files and paths.
set(VANTREX_PLATFORM_SOURCES
  ${VANTREX_ROOT}/engine/platform/audio/mixer.cpp
  ${VANTREX_ROOT}/engine/platform/audio/music.cpp
  ${VANTREX_ROOT}/engine/platform/backend.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/bmp.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/dds.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/font_raster.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/gif.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/gzip_stream.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/jpeg.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/md5_digest.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/ogg.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/picture.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/png.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/resample.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/sound_decode.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/wav.cpp
  ${VANTREX_ROOT}/engine/platform/device/device.cpp
  ${VANTREX_ROOT}/engine/platform/device/drawn_source.cpp
  ${VANTREX_ROOT}/engine/platform/device/fitted.cpp
  ${VANTREX_ROOT}/engine/platform/device/quad.cpp
  ${VANTREX_ROOT}/engine/platform/device/raster.cpp
  ${VANTREX_ROOT}/engine/platform/device/shadow.cpp
  ${VANTREX_ROOT}/engine/platform/device/surfaces.cpp
  ${VANTREX_ROOT}/engine/platform/frame_fit.cpp
  ${VANTREX_ROOT}/engine/platform/window_place.cpp
  ${VANTREX_ROOT}/engine/platform/headless/headless_audio.cpp
  ${VANTREX_ROOT}/engine/platform/headless/headless_backend.cpp
  ${VANTREX_ROOT}/engine/platform/headless/headless_controls.cpp
  ${VANTREX_ROOT}/engine/platform/headless/headless_events.cpp
  ${VANTREX_ROOT}/engine/platform/headless/headless_script.cpp
  ${VANTREX_ROOT}/engine/platform/messages.cpp
  ${VANTREX_ROOT}/engine/platform/mouse_scale.cpp
  ${VANTREX_ROOT}/engine/platform/pads.cpp
  ${VANTREX_ROOT}/engine/platform/posix/folders.cpp
  ${VANTREX_ROOT}/engine/platform/posix/paths.cpp
  ${VANTREX_ROOT}/engine/platform/posix/process.cpp
  ${VANTREX_ROOT}/engine/platform/posix/process_clocks.cpp
  ${VANTREX_ROOT}/engine/platform/posix/regular_files.cpp
  ${VANTREX_ROOT}/engine/platform/posix/replace_file.cpp
  ${VANTREX_ROOT}/engine/platform/posix/stop_signals.cpp
  ${VANTREX_ROOT}/engine/platform/posix/temp_folder.cpp
  ${VANTREX_ROOT}/engine/platform/sudden_end.cpp
  ${VANTREX_ROOT}/engine/platform/taps.cpp
  ${VANTREX_ROOT}/engine/platform/typed_text.cpp
)

set(VANTREX_SOURCES ${VANTREX_CORE_SOURCES} ${VANTREX_DATA_SOURCES} ${VANTREX_GRAPHICS_SOURCES}
    ${VANTREX_AUDIO_SOURCES} ${VANTREX_PLATFORM_SOURCES})

# The desktop backend: SDL2, the codecs of rare formats opened on first use, fontconfig, flock.
set(VANTREX_DESKTOP_SOURCES
  ${VANTREX_ROOT}/engine/platform/codecs/avi.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/font_match_fontconfig.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/late_library.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/mp3.cpp
  ${VANTREX_ROOT}/engine/platform/codecs/wav_convert.cpp
  ${VANTREX_ROOT}/engine/platform/posix/file_lock.cpp
  ${VANTREX_ROOT}/engine/platform/sdl/sdl_backend.cpp
  ${VANTREX_ROOT}/engine/platform/sdl/sdl_input.cpp
  ${VANTREX_ROOT}/engine/platform/sdl/sdl_keymap.cpp
)

# The browser backend (Emscripten).
set(VANTREX_WEB_SOURCES
  ${VANTREX_ROOT}/engine/platform/web/web_audio.cpp
  ${VANTREX_ROOT}/engine/platform/web/web_backend.cpp
  ${VANTREX_ROOT}/engine/platform/web/web_codecs.cpp
  ${VANTREX_ROOT}/engine/platform/web/web_events.cpp
  ${VANTREX_ROOT}/engine/platform/web/web_file_lock.cpp
  ${VANTREX_ROOT}/engine/platform/web/web_fonts.cpp
  ${VANTREX_ROOT}/engine/platform/web/web_keymap.cpp
  ${VANTREX_ROOT}/engine/platform/web/web_pads.cpp
)
