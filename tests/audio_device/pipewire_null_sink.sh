# Sourced: pipewire_null_sink NAME writes a private PipeWire's configuration under
# $HOME and $XDG_CONFIG_HOME: a null sink called NAME that drives the graph (there is no
# sound card here), and ALSA's default device pointed at PipeWire.
pipewire_null_sink() {
  printf 'pcm.!default { type pipewire }\nctl.!default { type pipewire }\n' > "$HOME/.asoundrc"
  mkdir -p "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d"
  cat > "$XDG_CONFIG_HOME/pipewire/pipewire.conf.d/null-sink.conf" <<EOF
context.objects = [
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = $1
      media.class = "Audio/Sink"
      audio.position = [ FL FR ]
      object.linger = true
      node.driver = true
    }
  }
]
EOF
}
