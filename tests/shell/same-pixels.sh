# Sourced by the end-to-end and install tests (needs WORK).
# same_pixels A GEOMETRY_A B GEOMETRY_B: the parts WxH+X+Y of two pictures hold the same pixels.
# Raw RGB compared byte for byte: PNG files and ImageMagick's compare cost seconds a check at 4K.
same_pixels() {
  convert "$1" -crop "$2" +repage -depth 8 "rgb:$WORK/same-a.rgb" 2>/dev/null &&
    convert "$3" -crop "$4" +repage -depth 8 "rgb:$WORK/same-b.rgb" 2>/dev/null &&
    cmp -s "$WORK/same-a.rgb" "$WORK/same-b.rgb"
}
