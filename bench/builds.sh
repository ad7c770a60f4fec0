# The builds a benchmark measures, side by side in one run: the 32-bit product (i686, in the
# 64-bit prefix as on 64-bit Windows) where this machine runs it, and its x86-64 twin. Sourced,
# after services.sh; sets `builds` ("name:folder" each) and says what is left out.
builds=()
if "$LIRRATO_ROOT/scripts/runs-32bit" 2>/dev/null && wine32_installed && [ -f "$LIRRATO_BUILD32/engine/LirratoSpeech.dll" ]; then
  builds+=("i686:$LIRRATO_BUILD32")
else
  echo "The i686 product is not measured: this machine cannot run it, or it is not built (scripts/build)"
fi
builds+=("x86_64:$LIRRATO_BUILD")
