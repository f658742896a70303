# The sanitizer build instruments every target of the tree, Qt's own code excepted.
if(VELOMIR_SANITIZE)
    # vptr checks trip over Qt's own casts of QObject subclasses across library boundaries.
    set(_velomir_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${_velomir_san})
    add_link_options(${_velomir_san})
endif()
