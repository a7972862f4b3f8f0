# Builds the frame from the pictures named on the command line (--background=FILE --sprite=FILE),
# then prints "frame" once the first frame is drawn, "start" at frame 100 and "end" at frame 700,
# and quits: bench/run.sh reads the process's CPU and memory between "start" and "end".
extends Node2D

var frames = 0
var pieces = []

func picture(path):
	var img = Image.new()
	if img.load(path) != OK:
		printerr("cannot load ", path)
		return null
	var tex = ImageTexture.new()
	tex.create_from_image(img, Texture.FLAG_FILTER)
	return tex

func _ready():
	var background = ""
	var sprite = ""
	for a in OS.get_cmdline_args():
		if a.begins_with("--background="):
			background = a.substr(13, a.length())
		elif a.begins_with("--sprite="):
			sprite = a.substr(9, a.length())
	var bg = picture(background)
	if bg:
		var s = Sprite.new()
		s.texture = bg
		s.centered = false
		s.scale = Vector2(540.0 / bg.get_width(), 960.0 / bg.get_height())
		add_child(s)
	var tex = picture(sprite)
	for i in range(5):
		var p = Sprite.new()
		p.texture = tex
		p.position = Vector2(90 + 90 * i, 300 + 80 * i)
		add_child(p)
		pieces.append(p)
	var label = Label.new()
	label.text = "1234"
	label.rect_position = Vector2(240, 40)
	add_child(label)
	VisualServer.connect("frame_post_draw", self, "_on_drawn")

func _process(delta):
	for p in pieces:
		p.rotation += delta

func _on_drawn():
	frames += 1
	if frames == 1:
		print("frame")
	elif frames == 100:
		print("start")
	elif frames == 700:
		print("end")
		get_tree().quit()
